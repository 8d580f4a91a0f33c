#pragma once

#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>

namespace tessary {

// The steps of the two sources without a stack: cloning a git repository (then its dependencies and a
// Laravel .env where it has one) and registering an existing folder.
class RepositorySourceSteps
{
public:
    // A repository address or branch that CreationRules refuses gives a clone step that only reports why
    // and fails, so nothing unsafe ever reaches git.
    static QList<BuildStep> cloneSteps(const StepGenerationInput &input);
    static QList<BuildStep> importSteps(const StepGenerationInput &input);
};

} // namespace tessary
