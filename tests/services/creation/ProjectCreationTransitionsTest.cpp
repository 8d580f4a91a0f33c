/*
 * Moves the view model through the wizard's steps and checks what each move fills in, replaces or
 * blocks. Tests place the model on a step with setBuildState, set the input that step reads, and
 * then call a transition such as advanceToConfigure or ask canAdvance. Project name, service rows
 * and PHP version all live in the model, so several tests repeat a call to see whether an earlier
 * value is kept or overwritten. Folder checks use real directories made under the fixture's
 * folder.
 */
#include "CreationTestSupport.h"

#include <QDir>

namespace tessary {
namespace {

using test::CreationFixture;

// One string fills both leading fields, which is also the form syncPHPVersion gives a version that
// is not installed.
PHPVersion php(const QString &version, bool active = false)
{
    return PHPVersion { version, version, active, PHPVersion::Source::herd };
}

TEST_F(CreationFixture, ServerPathsNameTheProject)
{
    // The last folder names the project unless it is a web root such as public, public_html, web
    // or www; then the folder above does, so /srv/www gives srv. In /www/public both parts are web
    // roots and the last one is used after all. My Site is lowercased and hyphenated, and slashes
    // alone give no name.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("/var/www/shop/public"), QStringLiteral("shop") },
        { QStringLiteral("/home/user/public_html"), QStringLiteral("user") },
        { QStringLiteral("/srv/www"), QStringLiteral("srv") },
        { QStringLiteral("/www/public"), QStringLiteral("public") },
        { QStringLiteral("/var/www/My Site/web"), QStringLiteral("my-site") },
        { QStringLiteral("///"), QString() },
    };
    for (const auto &[path, name] : cases) {
        // Each path needs a new model, because a name already set by the case before would not be
        // replaced.
        makeModel();
        model->setSource(ProjectSource::copyFromServer);
        model->setSshCopyRemotePath(path);
        model->setBuildState(BuildState::Case::copyingFromServer);
        model->advanceToConfigure();
        EXPECT_EQ(model->configuration().projectName, name) << qPrintable(path);
        EXPECT_EQ(model->buildState(), BuildState(BuildState::Case::configuring));
    }
}

TEST_F(CreationFixture, ANameTheUserTypedIsNeverReplaced)
{
    model->setSource(ProjectSource::clone);
    BuildConfiguration configuration = configurationNamed(QStringLiteral("typed"));
    configuration.gitSettings.remoteUrl = QStringLiteral("https://example.test/team/other.git");
    model->setConfiguration(configuration);
    model->advanceToConfigure();
    EXPECT_EQ(model->configuration().projectName, QStringLiteral("typed"));

    // With the name empty, the same address may supply one: the last part of the path without
    // .git, so team/other.git gives other.
    configuration.projectName.clear();
    model->setConfiguration(configuration);
    model->advanceToConfigure();
    EXPECT_EQ(model->configuration().projectName, QStringLiteral("other"));
}

TEST_F(CreationFixture, MovingToConfigureReplacesTheServiceRows)
{
    model->setSource(ProjectSource::copyFromServer);
    model->setSshCopyRemotePath(QStringLiteral("/var/www/blog"));
    model->advanceToConfigure();
    QList<ServiceSpec> edited = model->services();
    ASSERT_FALSE(edited.isEmpty());
    // This edit stands for work done on the configure step, which the second advance is expected
    // to discard.
    edited.first().version = QStringLiteral("7.4");
    model->setServices(edited);
    model->advanceToConfigure();
    EXPECT_NE(model->services(), edited);
    // A server copy gets the WordPress rows, whatever the rows held before.
    EXPECT_EQ(model->services(), ServiceSpec::defaultServices(ProjectType::wordpress, nullptr, {}));
}

TEST_F(CreationFixture, ThePHPRowChoosesTheConfigurationsVersion)
{
    struct Case
    {
        QString row;
        QList<PHPVersion> installed;
        PHPVersion expected;
    };
    // Row 8.3 picks the installed 8.3.12 even though 8.4.1 is the active one. Row 8.1 matches
    // nothing installed, so the configuration takes the row's own text as its version.
    const QList<Case> cases {
        { QStringLiteral("8.3"), { php(QStringLiteral("8.3.12")), php(QStringLiteral("8.4.1"), true) },
            php(QStringLiteral("8.3.12")) },
        { QStringLiteral("8.1"), { php(QStringLiteral("8.3.12")) }, php(QStringLiteral("8.1")) },
    };
    for (const Case &c : cases) {
        model->setAvailablePHPVersions(c.installed);
        // The node row comes first, so the PHP row has to be found by its kind and not by its
        // position.
        model->setServices({ ServiceSpec { ServiceSpec::Kind::node, QStringLiteral("22"), true },
            ServiceSpec { ServiceSpec::Kind::php, c.row, true } });
        model->syncPHPVersion();
        EXPECT_EQ(model->configuration().phpVersion, c.expected) << qPrintable(c.row);
    }
    // A disabled PHP row changes nothing.
    const BuildConfiguration before = model->configuration();
    model->setServices({ ServiceSpec { ServiceSpec::Kind::php, QStringLiteral("7.4"), false } });
    model->syncPHPVersion();
    EXPECT_EQ(model->configuration(), before);
}

TEST_F(CreationFixture, DraftServiceRowsApplyOnlyToRowsThatExist)
{
    model->setServices({ ServiceSpec { ServiceSpec::Kind::php, QStringLiteral("8.4"), true },
        ServiceSpec { ServiceSpec::Kind::mysql, QStringLiteral("8"), true } });
    // The model has no redis or nonsense row, so those two are skipped and no row is added. The
    // mysql row takes over the draft's enabled flag as well as its version. The model's order
    // stays, with PHP first although the draft lists it last.
    model->applyDraftServices(QList<ProjectDraftState::Service> {
        { QStringLiteral("redis"), QStringLiteral("7"), true },
        { QStringLiteral("mysql"), QStringLiteral("5.7"), false },
        { QStringLiteral("nonsense"), QStringLiteral("1"), true },
        { QStringLiteral("php"), QStringLiteral("8.2"), true },
    });
    const QList<ServiceSpec> expected { ServiceSpec { ServiceSpec::Kind::php, QStringLiteral("8.2"), true },
        ServiceSpec { ServiceSpec::Kind::mysql, QStringLiteral("5.7"), false } };
    EXPECT_EQ(model->services(), expected);
    // The draft's PHP row reaches the configuration too, without a separate call to
    // syncPHPVersion.
    ASSERT_TRUE(model->configuration().phpVersion);
    EXPECT_EQ(model->configuration().phpVersion->version, QStringLiteral("8.2"));
}

TEST_F(CreationFixture, ContinueOnEachWizardStep)
{
    EXPECT_TRUE(model->canAdvance());
    model->setBuildState(BuildState::Case::choosingStack);
    EXPECT_FALSE(model->canAdvance());
    // A blank start needs no tools, so this alone opens the step.
    model->setStartMode(ProjectStartMode::blank);
    EXPECT_TRUE(model->canAdvance());

    model->setBuildState(BuildState::Case::cloningRepository);
    EXPECT_FALSE(model->canAdvance());

    model->setBuildState(BuildState::Case::copyingFromServer);
    model->setSshCopyHost(QStringLiteral("example.test"));
    model->setSshCopyUser(QStringLiteral("deploy"));
    model->setSshCopyRemotePath(QStringLiteral("/var/www"));
    EXPECT_TRUE(model->canAdvance());
    model->setSource(ProjectSource::copyFromServer);
    model->setSshCopyInitGitRepo(true);
    // Keeping a linked repo adds its own rules to host, user and path, so input that was enough a
    // moment ago now blocks Continue.
    model->setSshCopyKeepsLinkedRepo(true);
    EXPECT_FALSE(model->canAdvance()) << "no linked folder chosen";

    model->setBuildState(BuildState::Case::importingFolder);
    model->setSource(ProjectSource::importFolder);
    model->setConfiguration(configurationNamed(QStringLiteral("existing")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("existing")));
    EXPECT_FALSE(model->canAdvance()) << "no folder chosen";
    // The folder on disk did not open the step by itself; the model has to be told that it was
    // chosen.
    model->setImportFolderChosen(true);
    EXPECT_TRUE(model->canAdvance()) << "the existing folder is the import";

    model->setBuildState(BuildState::building(0, 1));
    EXPECT_FALSE(model->canAdvance());
}

TEST_F(CreationFixture, ConfigureContinuesIntoAnExistingFolderForTheOverwritePrompt)
{
    model->setSource(ProjectSource::stack);
    model->setStartMode(ProjectStartMode::blank);
    model->setBuildState(BuildState::Case::configuring);
    model->setConfiguration(configurationNamed(QStringLiteral("taken")));
    EXPECT_TRUE(model->canAdvance());
    EXPECT_FALSE(model->needsOverwriteApproval());

    // An existing folder does not block Continue here. It only raises the need for approval, which
    // the prompt then settles.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken")));
    EXPECT_TRUE(model->canAdvance());
    EXPECT_TRUE(model->needsOverwriteApproval());
    BuildConfiguration approved = model->configuration();
    // Approval is stored as a path and not as a yes or no, and it counts here because it equals
    // the current project folder.
    approved.overwriteApprovedPath = approved.projectFolderPath();
    model->setConfiguration(approved);
    EXPECT_FALSE(model->needsOverwriteApproval());

    // An invalid name, unlike an existing folder, cannot be approved away and does block Continue.
    model->setConfiguration(configurationNamed(QStringLiteral("has space")));
    EXPECT_FALSE(model->canAdvance());
}

TEST_F(CreationFixture, UnsavedInputIsAnyStepButTheFirst)
{
    EXPECT_FALSE(model->hasUnsavedInput());
    model->setBuildState(BuildState::Case::choosingStack);
    EXPECT_TRUE(model->hasUnsavedInput());
    model->resetToSource();
    EXPECT_FALSE(model->hasUnsavedInput());
}

TEST_F(CreationFixture, WordPressSettingsAreDefaultsUntilWritten)
{
    // Nothing is stored yet, so each call makes up new defaults with a new random password. A
    // caller that shows these values must write them back, or the next read returns another
    // password.
    const BuildConfiguration::WordPressSettings first = model->effectiveWordPressSettings();
    const BuildConfiguration::WordPressSettings second = model->effectiveWordPressSettings();
    EXPECT_EQ(first.adminUsername, QStringLiteral("admin"));
    EXPECT_EQ(first.adminPassword.size(), 20);
    EXPECT_NE(first.adminPassword, second.adminPassword);
    model->setEffectiveWordPressSettings(first);
    EXPECT_EQ(model->effectiveWordPressSettings(), first);
    EXPECT_EQ(model->configuration().wordpressSettings, first);
}

} // namespace
} // namespace tessary
