/*
 * Checks how the state of an unfinished project wizard is stored as JSON and read back, and how a
 * BuildState maps to a wizard step. Writing leaves out fields that were not recorded; reading
 * gives either a whole state or nothing, so one damaged value rejects the entire text. The last
 * two tests cover BuildState itself, a case together with the values that belong to it, such as a
 * step and a reason.
 */
#include "models/ProjectDraftState.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tessary;

TEST(ProjectDraftStateTest, OnlyWizardStepIsWrittenWhenNothingElseIsRecorded)
{
    ProjectDraftState state;
    state.wizardStep = 2;
    // Comparing the whole object, not one key, proves that unset fields are left out rather than
    // written as null or empty.
    EXPECT_EQ(state.toJson(), (QJsonObject { { "wizardStep", 2 } }));

    auto decoded = ProjectDraftState::fromJsonBytes(R"({"wizardStep":3})");
    ASSERT_TRUE(decoded);
    ProjectDraftState expected;
    expected.wizardStep = 3;
    EXPECT_EQ(*decoded, expected);
}

TEST(ProjectDraftStateTest, EveryFieldRoundTrips)
{
    ProjectDraftState s;
    s.wizardStep = 4;
    s.source = "copyFromServer";
    s.startMode = "blank";
    s.blankProjectType = "TALL Stack";
    s.selectedRuntimeId = "herd";
    // The second service has an empty version and is disabled; both must come back as they are,
    // not be taken for missing values.
    s.services = QList<ProjectDraftState::Service> { { "php", "8.4", true }, { "mailpit", "", false } };
    s.cloneBranch = "develop";
    s.importFolderChosen = true;
    s.importDetectedType = "WordPress";
    s.sshCopyHost = "example.org";
    s.sshCopyUser = "deploy";
    s.sshCopyPort = 2222;
    s.sshCopyKeyPath = "/home/dev/.ssh/id_ed25519";
    s.sshCopyJumpHost = "bastion";
    s.sshCopyRemotePath = "/var/www/site";
    s.sshCopyExcludes = QStringList { "wp-content/uploads", "node_modules" };
    // False differs from "not recorded" here: it is written to the JSON and counted below.
    s.sshCopyInitGitRepo = false;
    s.sshCopySiteUrl = "https://example.org";
    s.sshCopyLinksThemeRepo = true;
    s.sshCopyThemeName = "child";
    s.sshCopyPluginNames = "a, b";
    s.sshCopyThemeRepoDirectory = "/home/dev/themes";
    s.sshCopyThemeRepoFolderName = "child-repo";
    s.wordpressThemesToInstall = "astra";
    s.wordpressPluginsToInstall = "woocommerce";

    const QJsonObject json = s.toJson();
    // One key for each of the 25 fields set above, so a new field must be filled in there and
    // counted here.
    EXPECT_EQ(json.size(), 25);
    EXPECT_EQ(json["services"].toArray().at(1).toObject(),
        (QJsonObject { { "kind", "mailpit" }, { "version", "" }, { "isEnabled", false } }));
    // Leaving off the first letter catches both "password" and "Password" inside a key; a password
    // must not end up in the stored draft.
    for (const QString &key : json.keys())
        EXPECT_FALSE(key.contains("assword")) << key.toStdString();
    EXPECT_EQ(ProjectDraftState::fromJsonBytes(s.toJsonBytes()), s);

    // Empty services and excludes are recorded values, not absent ones.
    ProjectDraftState empty;
    empty.services = QList<ProjectDraftState::Service> {};
    empty.sshCopyExcludes = QStringList {};
    EXPECT_EQ(ProjectDraftState::fromJson(empty.toJson()), empty);
}

TEST(ProjectDraftStateTest, UnknownRawTextsStayAsTheyAre)
{
    // Neither text has to be a known value: "Blank" is kept with its capital although the draft
    // above uses "blank".
    auto decoded = ProjectDraftState::fromJsonBytes(R"({"wizardStep":1,"source":"fromSpace","startMode":"Blank"})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->source, "fromSpace");
    EXPECT_EQ(decoded->startMode, "Blank");
}

TEST(ProjectDraftStateTest, DamagedStatesAreUnreadable)
{
    // The step is the one required key and must be a whole number that fits an int: 2.5 has a
    // fraction, and 99999999999 is beyond the 32-bit limit of 2147483647. Optional keys may be
    // absent, but once present they need the right type, down to the single entries: the 3 among
    // the excludes or a service without isEnabled rejects everything.
    const QList<const char *> cases = {
        R"({})",
        R"({"source":"stack"})",
        R"({"wizardStep":"2"})",
        R"({"wizardStep":2.5})",
        R"({"wizardStep":1,"sshCopyPort":"22"})",
        R"({"wizardStep":1,"importFolderChosen":1})",
        R"({"wizardStep":1,"sshCopyExcludes":["a",3]})",
        R"({"wizardStep":1,"services":[{"kind":"php","version":"8.4"}]})",
        R"({"wizardStep":1,"services":[{"kind":"php","version":8,"isEnabled":true}]})",
        R"({"wizardStep":1,"services":["php"]})",
        R"({"wizardStep":1,"services":{}})",
        R"({"wizardStep":99999999999})",
        R"([1])",
        "not json",
    };
    for (const char *text : cases)
        EXPECT_FALSE(ProjectDraftState::fromJsonBytes(text)) << text;
}

TEST(ProjectDraftStateTest, WizardStepFollowsTheBuildState)
{
    using C = BuildState::Case;
    // The four ways to begin a project share step 2. Step 4 is the ceiling: it covers the review
    // and all that follows, and the build's own step number plays no part, so cancelled(0, ...)
    // still gives 4.
    const QList<std::pair<BuildState, int>> cases = {
        { C::source, 1 },
        { C::choosingStack, 2 },
        { C::cloningRepository, 2 },
        { C::importingFolder, 2 },
        { C::copyingFromServer, 2 },
        { C::configuring, 3 },
        { C::reviewingSpecifications, 4 },
        { BuildState::building(1, 5), 4 },
        { C::completed, 4 },
        { BuildState::failed(2, "boom"), 4 },
        { BuildState::interrupted(2, "boom"), 4 },
        { BuildState::cancelled(0, "stopped"), 4 },
    };
    for (const auto &[state, step] : cases)
        EXPECT_EQ(ProjectDraftState::wizardStepFor(state), step) << int(state.which());
}

TEST(BuildStateTest, EqualityTakesTheCaseAndItsValues)
{
    EXPECT_EQ(BuildState::building(1, 4), BuildState::building(1, 4));
    EXPECT_NE(BuildState::building(1, 4), BuildState::building(2, 4));
    // Same step and same reason, so the case alone must tell these two apart.
    EXPECT_NE(BuildState::failed(1, "a"), BuildState::interrupted(1, "a"));
    EXPECT_NE(BuildState::failed(1, "a"), BuildState::failed(1, "b"));
    EXPECT_EQ(BuildState::cancelled(3, "r").atStep(), 3);
    EXPECT_EQ(BuildState::cancelled(3, "r").reason(), "r");
    EXPECT_EQ(BuildState(), BuildState(BuildState::Case::source));
    EXPECT_TRUE(BuildState(BuildState::Case::reviewingSpecifications).isWizardStep());
    // A running build is neither a wizard step nor an outcome, so code that branches on these two
    // must allow for a third group.
    EXPECT_FALSE(BuildState::building(0, 1).isWizardStep() || BuildState::building(0, 1).isOutcome());
    EXPECT_TRUE(BuildState(BuildState::Case::completed).isOutcome());
}
