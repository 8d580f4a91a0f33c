#pragma once

#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tessary {

// The child-process variables through which secrets and WordPress values reach the build's commands
// without standing in them: the server password, the WordPress administrator values and the local
// database login.
class BuildStepEnvironment
{
public:
    // Every variable the build may need: TESSARY_SSH_PASSWORD for a server copy with a password, the four
    // WordPress variables when the configuration has WordPress settings.
    static QMap<QString, QString> stepEnvironment(const StepGenerationInput &input);
    // Only what this step's command refers to, so a secret is set only for the step that needs it (the
    // local database login included, for the WordPress steps that read it).
    static QMap<QString, QString> environmentForStep(const StepGenerationInput &input, const BuildStep &step);
    // Every variable any of `steps` reads: for a runner (a build shell) that sets one environment for the
    // whole build. Besides the variables above, the local database login and the ".env" text where a
    // step reads them.
    static QMap<QString, QString> buildEnvironment(const StepGenerationInput &input, const QList<BuildStep> &steps);
};

} // namespace tessary
