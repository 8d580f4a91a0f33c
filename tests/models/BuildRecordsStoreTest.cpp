/*
 * Saves projects and stacks, reopens the store and compares what comes back with what went in.
 * Each test runs in two variants chosen by a Boolean parameter, so both kinds of store must keep
 * the same data. The order is fixed: insert, save, reopen, then find by identifier, because
 * without the reopening a lookup could be answered by the object still in memory.
 */
#include "models/BuildConfiguration.h"
#include "models/Project.h"
#include "models/ProjectDraftState.h"
#include "models/Stack.h"

#include "StoreFixture.h"

#include <gtest/gtest.h>

using namespace tessary;
using tessary::test::StoreFixture;

namespace {

// Fills the optional groups too, so that each has something to lose. The blanks, the "&" in the
// folder and the line break in the template are there to show up escaping mistakes in storage.
BuildConfiguration everySetting()
{
    BuildConfiguration c;
    c.projectName = "Shop Front";
    c.targetDirectory = QUrl::fromLocalFile("/home/dev/Sites & More");
    c.stackProfile = StackProfile::wordpressPlugin;
    c.gitSettings.initialBranch = "trunk";
    c.gitSettings.gitignoreTemplate = "/vendor\n";
    c.herdSettings = BuildConfiguration::HerdSettings { true, false, "shop.local" };
    c.wordpressSettings = BuildConfiguration::WordPressSettings { "boss", "kept-in-the-keyring", "a@b.co", "Shop" };
    c.symlinkSettings = BuildConfiguration::SymlinkSettings { true, "shop", "", "/home/dev/Repos",
        BuildConfiguration::SymlinkSettings::StarterTheme::bricksChild, false };
    c.phpVersion = PHPVersion { "8.2", "8.2.10", false, PHPVersion::Source::system };
    c.overwriteApprovedPath = "/home/dev/Sites & More/Shop Front";
    return c;
}

// The plugin list is one string holding a URL that itself contains a comma; it must come back as
// typed and not be split and rejoined.
ProjectDraftState everyWizardInput()
{
    ProjectDraftState state;
    state.wizardStep = 4;
    state.source = "copyFromServer";
    state.startMode = "stack";
    state.blankProjectType = "WordPress";
    state.selectedRuntimeId = "herd";
    state.services = QList<ProjectDraftState::Service> { { "php", "8.2", true }, { "mysql", "8", false } };
    state.sshCopyHost = "example.org";
    state.sshCopyPort = 2222;
    state.sshCopyExcludes = QStringList { "wp-content/uploads", "cache" };
    state.sshCopyInitGitRepo = true;
    state.wordpressPluginsToInstall = "woocommerce, https://x.test/a,b.zip";
    return state;
}

} // namespace

class BuildRecordsStore : public StoreFixture
{
};

TEST_P(BuildRecordsStore, ADraftsConfigurationAndWizardStateSurviveTheStore)
{
    auto project = std::make_unique<Project>("Shop Front", "", ProjectType::wordpress, nullptr, nullptr, true);
    project->setDraftConfiguration(everySetting());
    project->setDraftWizardState(everyWizardInput());
    // Read before the move below, after which the local pointer is empty and the project belongs
    // to the context.
    const QUuid id = project->id();
    context->insert(std::move(project));
    save();
    reopen();

    Project *stored = context->find<Project>(id);
    ASSERT_NE(stored, nullptr);
    const std::optional<BuildConfiguration> configuration = stored->draftConfiguration();
    ASSERT_TRUE(configuration);
    // The administrator's password is never stored with the draft: it reads back as a fresh one.
    EXPECT_FALSE(stored->draftConfigurationData()->contains("kept-in-the-keyring"));
    BuildConfiguration expected = everySetting();
    // The fresh password is random and cannot be predicted, so it is copied from the loaded
    // configuration. The comparison then covers everything else.
    expected.wordpressSettings->adminPassword = configuration->wordpressSettings->adminPassword;
    EXPECT_EQ(*configuration, expected);
    EXPECT_EQ(stored->draftWizardState(), everyWizardInput());
}

TEST_P(BuildRecordsStore, StackStepsAndWorkflowsSurviveTheStoreInOrder)
{
    Stack::Definition definition;
    definition.name = "Mine";
    for (int i = 0; i < 3; ++i)
        definition.steps.append(StackStep { QUuid::createUuid(), QString("Step %1").arg(i), "terminal", "d",
            QString("echo %1 && cat <<'EOF'\nline\nEOF").arg(i), i == 1, i != 2, i });
    definition.githubActions.append(GitHubAction { QUuid::createUuid(), "Tests", "tests.yml", "on: push\n", false });
    auto stack = std::make_unique<Stack>(definition);
    const QUuid id = stack->id();
    context->insert(std::move(stack));
    save();
    reopen();

    Stack *stored = context->find<Stack>(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->steps(), definition.steps);
    EXPECT_EQ(stored->githubActions(), definition.githubActions);
}

// testing::Bool() runs the whole suite once with false and once with true; storeKindName supplies
// the readable ending of the test names.
INSTANTIATE_TEST_SUITE_P(Stores, BuildRecordsStore, testing::Bool(), tessary::test::storeKindName);
