#pragma once

#include "models/BuildConfiguration.h"
#include "models/BuildStep.h"
#include "services/creation/steps/StepGenerationInput.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessary {

class RuntimeProviderRegistry;
class Stack;

// Turns a creation's choices into the ordered build steps the review shows and the build runs: the steps
// of the chosen source (stack, blank project, clone, import, server copy), with the WordPress, Herd and
// theme-repository steps at their places and the project-file steps, fitted to the chosen local host.
// Every step is new (fresh identifier, pending). Pure; never fails.
class BuildStepGenerator
{
public:
    struct Result
    {
        QList<BuildStep> steps;
        // The configuration after generation: filling WordPress placeholders gives it default WordPress
        // settings when it had none. `configurationChanged` says whether that happened.
        BuildConfiguration configuration;
        bool configurationChanged = false;
    };

    // The steps of the source, then the Herd steps dropped when no Valet-style host serves the project
    // and reworded for a host other than Laravel Herd.
    static Result generateSteps(const StepGenerationInput &input);
    // The steps of the source before the host fitting.
    static Result generateSourceSteps(const StepGenerationInput &input);

    // Whether the chosen runtime is a Valet-style host (Laravel Herd or Ferncastle).
    static bool usesValetHost(const QString &selectedRuntimeId);
    // The runtime a stack prefers, when the registry has that provider and it is available; the caller
    // makes it the selected runtime. Nothing otherwise.
    static std::optional<QString> stackRuntimeId(const Stack &stack, const RuntimeProviderRegistry &registry);

    // Fills the WordPress placeholders (with quoted references to child-process variables, never the
    // values) and "{site_url}". Gives `configuration` default WordPress settings when the command needs
    // them and it has none.
    static QString fillPlaceholders(const QString &command, BuildConfiguration &configuration);
    // The new site's local address: https unless the Herd settings turn TLS off, then the site's domain.
    static QString siteUrl(const BuildConfiguration &configuration);

    // A project folder of its own, then the project-file steps.
    static QList<BuildStep> blankProjectSteps(const StepGenerationInput &input);
    // The selected stack's enabled steps made concrete, with the inserted WordPress, Herd, file and
    // theme-repository steps. Empty without a selected stack.
    static QList<BuildStep> stackSteps(const StepGenerationInput &input, BuildConfiguration &configuration);

    // Whether a command is one of the host's site commands (herd link, secure or isolate), which only
    // a Valet-style host can run.
    static bool isHerdSiteCommand(const QString &command);
};

} // namespace tessary
