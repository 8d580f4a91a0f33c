/*
 * Packs the wizard's state into one StepGenerationInput and derives the environment of the build
 * steps from it. The input is a snapshot built anew on each call, so a change to the source, stack
 * or server fields shows in the next environment, not in one already returned. Runtime questions
 * go to BuildStepGenerator, which is given ids and stacks rather than the view model.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "services/build/LocalDatabaseLogin.h"
#include "services/creation/steps/BuildStepEnvironment.h"
#include "services/creation/steps/BuildStepGenerator.h"
#include "services/runtime/RuntimeProviderRegistry.h"

namespace tessary {

StepGenerationInput ProjectCreationViewModel::stepGenerationInput() const
{
    StepGenerationInput input;
    input.source = m_source;
    input.startMode = m_startMode;
    input.selectedStack = m_selectedStack;
    input.configuration = m_configuration;
    input.selectedRuntimeId = m_selectedRuntimeId;
    input.cloneBranch = m_cloneBranch;
    input.sshCopyHost = m_sshCopyHost;
    input.sshCopyUser = m_sshCopyUser;
    input.sshCopyPort = m_sshCopyPort;
    input.sshCopyPassword = m_sshCopyPassword;
    input.sshCopyKeyPath = m_sshCopyKeyPath;
    input.sshCopyJumpHost = m_sshCopyJumpHost;
    input.sshCopyRemotePath = m_sshCopyRemotePath;
    input.sshCopyExcludes = m_sshCopyExcludes;
    input.sshCopyInitGitRepo = m_sshCopyInitGitRepo;
    input.sshCopyLinkedThemeNames = m_sshCopyLinkedThemeNames;
    input.sshCopyLinkedPluginNames = m_sshCopyLinkedPluginNames;
    input.wordpressThemesToInstall = m_wordpressThemesToInstall;
    input.wordpressPluginsToInstall = m_wordpressPluginsToInstall;
    // From here the values are worked out rather than copied: keepsLinkedRepo, for one, is true
    // only for a server copy with both repo options on. The starter theme command is not set here;
    // generateSteps() adds it.
    input.keepsLinkedRepo = keepsLinkedRepo();
    input.linkedRepoPath = linkedRepoPath();
    input.wordpressLayout = wordpressLayout();
    input.isWordPressStack = isWordPressStack();
    input.localDatabaseLogin = LocalDatabaseLogin(defaults(), keychain()).login();
    return input;
}

bool ProjectCreationViewModel::usesValetHost() const
{
    return BuildStepGenerator::usesValetHost(m_selectedRuntimeId);
}

// A stack that names no runtime leaves the current choice alone.
void ProjectCreationViewModel::applyStackRuntime()
{
    if (!m_selectedStack)
        return;
    if (const auto runtime = BuildStepGenerator::stackRuntimeId(*m_selectedStack, RuntimeProviderRegistry::shared()))
        setSelectedRuntimeId(*runtime);
}

EnvironmentMap ProjectCreationViewModel::buildStepEnvironment() const
{
    return BuildStepEnvironment::stepEnvironment(stepGenerationInput());
}

EnvironmentMap ProjectCreationViewModel::stepEnvironment(const BuildStep &step) const
{
    return BuildStepEnvironment::environmentForStep(stepGenerationInput(), step);
}

} // namespace tessary
