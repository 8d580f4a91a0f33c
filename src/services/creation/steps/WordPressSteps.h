#pragma once

#include "models/BuildConfiguration.h"
#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>
#include <QString>

namespace tessary {

// WordPress extras: theme and plugin installs after a stack installs WordPress, a theme held in a
// repository of its own and linked into the site, and the chosen themes and plugins of a server copy
// moved into a repository of their own and linked back.
class WordPressSteps
{
public:
    enum class InstallKind { theme, plugin };

    // Themes (only the last activated), then plugins (all activated); empty unless the source is a
    // WordPress stack.
    static QList<BuildStep> wordpressInstallSteps(const StepGenerationInput &input);
    static BuildStep wordpressInstallStep(
        const StepGenerationInput &input, InstallKind kind, const QString &entry, bool activate);
    // Create the theme repository, start its git history (its .gitignore first), link it into the site.
    static QList<BuildStep> themeRepositorySteps(
        const StepGenerationInput &input, const BuildConfiguration::SymlinkSettings &settings);
    // One move step per linked folder, then the repository's git step (its .gitignore first).
    static QList<BuildStep> linkedRepositorySteps(const StepGenerationInput &input);
};

} // namespace tessary
