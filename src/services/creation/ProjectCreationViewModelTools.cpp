/*
 * Finds the installed tools and PHP versions, fits the configuration to them, and handles leaving
 * or taking over a build. Detection runs as coroutines: the tool list is stored first, because the
 * check for a local host reads it, and the PHP versions follow. The view model can be destroyed
 * while a coroutine waits, so members are touched again only after a guard check.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/Log.h"
#include "models/ValetHost.h"
#include "services/build/BuildSession.h"
#include "services/herd/CLIDetectionService.h"

namespace tessary {

namespace {

const QString category = QStringLiteral("Project Creation");

} // namespace

QCoro::Task<void> ProjectCreationViewModel::detectTools()
{
    Log::info(category, QStringLiteral("Detecting CLI tools..."));
    QPointer<ProjectCreationViewModel> self(this);
    // Without a tools catalogue nothing is known about the tools, so nothing found is taken as missing:
    // the tool list and the Herd settings stay as they are.
    if (ToolDetection *tools = m_collaborators.tools) {
        co_await tools->detectPlugins();
        if (!self)
            co_return;
        setAvailablePlugins(tools->resolvedPlugins());
        if (!isLocalHostInstalled()) {
            BuildConfiguration configuration = m_configuration;
            // Settings for a host that isn't installed are dropped, so they don't stay in the
            // configuration.
            configuration.herdSettings.reset();
            setConfiguration(configuration);
        }
    } else {
        Log::warning(category, QStringLiteral("No tools catalogue is available; the installed tools are unknown"));
    }
    co_await refreshAvailablePHPVersions();
}

QCoro::Task<void> ProjectCreationViewModel::refreshAvailablePHPVersions()
{
    if (!isLocalHostInstalled())
        co_return;
    // A runtime that maps to no Valet-style host falls back to Herd's folder.
    const ValetHost host = ValetHost::hostForRuntimeId(m_selectedRuntimeId).value_or(ValetHost::herd());
    QPointer<ProjectCreationViewModel> self(this);
    const QList<PHPVersion> found = co_await cliDetection().detectPHPVersions(host.binFolder());
    if (!self)
        co_return;
    setAvailablePHPVersions(found);

    QSet<QString> majorMinors;
    for (const PHPVersion &version : found)
        majorMinors.insert(PHPVersion::majorMinor(version.version));
    // Copied after the wait, so edits made during detection are kept.
    BuildConfiguration configuration = m_configuration;
    // Only major and minor count: a chosen 8.3.4 stays when 8.3.12 is found, while a chosen 8.1
    // with no 8.1 found is cleared and replaced below by the active version, or else the first.
    if (configuration.phpVersion && !majorMinors.contains(PHPVersion::majorMinor(configuration.phpVersion->version)))
        configuration.phpVersion.reset();
    if (!configuration.phpVersion && !found.isEmpty()) {
        const auto active
            = std::find_if(found.begin(), found.end(), [](const PHPVersion &version) { return version.isActive; });
        configuration.phpVersion = active != found.end() ? *active : found.first();
    }
    if (configuration.phpVersion != m_configuration.phpVersion)
        setConfiguration(configuration);
}

// The steps themselves stay in the list and only their results are cleared; the configuration is
// not touched either.
void ProjectCreationViewModel::startOver()
{
    if (m_buildSession) {
        m_buildSession->end();
        setBuildSession(nullptr);
    }
    QList<BuildStep> reset = m_steps;
    for (BuildStep &step : reset) {
        step.status = BuildStep::StepStatus::Case::pending;
        step.output.clear();
        step.duration.reset();
        step.resultDetail.reset();
        step.completionWarning.reset();
    }
    setSteps(reset);
    setTerminalOutput(QString());
    setErrorMessage(std::nullopt);
    setElapsedTime(0);
    setBuildState(BuildState::Case::source);
}

void ProjectCreationViewModel::takeOverTerminal()
{
    if (m_buildSession) {
        m_buildSession->setUserControlled(true);
        m_buildSession->focusTerminal();
    }
    Log::info(category, QStringLiteral("User took over the build terminal"));
}

} // namespace tessary
