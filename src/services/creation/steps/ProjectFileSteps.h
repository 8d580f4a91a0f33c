#pragma once

#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>
#include <QString>

namespace tessary {

// The steps that write a stack's or blank project's ".gitignore", ".env" and GitHub Actions workflows,
// each through a quoted here-document and only when the file is not there yet.
class ProjectFileSteps
{
public:
    // Zero to three steps, in the order .gitignore, .env, workflows.
    static QList<BuildStep> projectFileSteps(const StepGenerationInput &input);
    // The ".env" text of the input's stack and project, with the local database login filled in.
    static QString envFileText(const StepGenerationInput &input);
    // The child-process variable the ".env" step reads its text from when that text holds the local
    // database password, which must not stand in the command.
    static QString envFileVariable();
    // The shell text that writes `contents` to `path` unless something is there already, saying which
    // happened. `delimiter` ends the here-document; `contents` is written unexpanded.
    static QString writeFileUnlessPresent(
        const QString &path, const QString &delimiter, const QString &contents, const QString &displayName);
};

} // namespace tessary
