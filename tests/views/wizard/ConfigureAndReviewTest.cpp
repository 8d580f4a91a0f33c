/*
 * Checks the configure step, the review texts and the remote folder tree of the wizard, mostly by
 * setting the model's state directly instead of clicking through the earlier steps. A test opens
 * the wizard, puts its choices on model(), switches the build state, calls settle() and then reads
 * the widgets of the step now shown. The current step is cast only after that, because the build
 * state decides which view the sheet holds. Addresses, version lists and summaries come from
 * static functions, so several tests call those with just a string or the model.
 */
#include "WizardTest.h"

#include "services/runtime/RuntimeProvider.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/BrowseInput.h"
#include "ui/components/SegmentedPills.h"
#include "ui/styles/StyledButton.h"
#include "views/wizard/ConfigureStepView.h"
#include "views/wizard/RemoteServerStepView.h"
#include "views/wizard/ReviewBuildView.h"
#include "views/wizard/WordPressSiteFields.h"

#include <QDir>
#include <QLabel>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;

namespace {

// A namespace-scope initialiser, so the call is made before the tests of this file run rather than
// inside one of them.
const bool environment = registerUiEnvironment();

class ConfigureAndReviewTest : public WizardTest
{
protected:
    // Jumps to the configure step with a blank Laravel project. The source, start mode and project
    // type are set before refreshServices(), and the state is switched last, so the step opens on
    // a finished model. The cast gives null if the sheet shows another step, which is why callers
    // check the result before using it.
    ConfigureStepView *openConfigure(ProjectSource source = ProjectSource::stack)
    {
        openWizard();
        model().setSource(source);
        model().setStartMode(ProjectStartMode::blank);
        model().setBlankProjectType(ProjectType::laravel);
        model().refreshServices();
        model().setBuildState(BuildState(Case::configuring));
        settle();
        return dynamic_cast<ConfigureStepView *>(sheet().currentStepView());
    }
};

TEST_F(ConfigureAndReviewTest, theRuntimePickerMovesOffAnUnavailableRuntimeAndExplainsIt)
{
    RuntimeProviderRegistry &registry = RuntimeProviderRegistry::shared();
    openWizard();
    // Start from Herd whether or not it is installed here, so that opening the step has to decide
    // if the selection may stay.
    model().setSelectedRuntimeId(registry.herd().id());
    model().setBuildState(BuildState(Case::configuring));
    settle();
    auto *step = dynamic_cast<ConfigureStepView *>(sheet().currentStepView());
    ASSERT_NE(step, nullptr);
    // The first available runtime in registry order, else Laravel Herd.
    QString expected = registry.herd().id();
    QStringList notes;
    // The expected result is worked out from what this computer has, so the test holds on any
    // machine. If Herd is available, found starts as true and the loop never replaces the expected
    // id. If not, the first available provider wins and later ones are ignored.
    bool found = registry.herd().isAvailable();
    // The loop runs to the end even after a match, because the note names every unavailable
    // runtime, not just those ahead of the chosen one.
    for (const RuntimeProvider *provider : registry.providers()) {
        if (!provider->isAvailable())
            notes.append(provider == &registry.container()
                    ? provider->displayName()
                        + QStringLiteral(" needs the podman command — not detected on this computer.")
                    : provider->displayName() + QStringLiteral(" isn't installed on this computer."));
        else if (!found) {
            expected = provider->id();
            found = true;
        }
    }
    EXPECT_EQ(model().selectedRuntimeId(), expected);
    EXPECT_EQ(step->runtimePills()->selection(), expected);
    auto *note = step->findChild<QLabel *>(QStringLiteral("runtimeNote"));
    ASSERT_NE(note, nullptr);
    // isVisibleTo(step) asks whether the note itself is hidden within the step, whatever the state
    // of the windows above it.
    EXPECT_EQ(note->isVisibleTo(step), !notes.isEmpty());
    if (!notes.isEmpty()) {
        EXPECT_EQ(note->text(), notes.join(QLatin1Char(' ')));
    }
    // A selection naming no provider is left alone.
    model().setSelectedRuntimeId(QStringLiteral("elsewhere"));
    // Called directly, so the check covers the rule itself and does not depend on when the open
    // step reacts to the new id.
    ConfigureStepView::ensureAvailableSelection(model());
    EXPECT_EQ(model().selectedRuntimeId(), QStringLiteral("elsewhere"));
}

TEST_F(ConfigureAndReviewTest, servicesShowSharedVersionsAndARuntimeChangeResetsThem)
{
    ConfigureStepView *step = openConfigure();
    ASSERT_NE(step, nullptr);
    QStringList kinds;
    // Each row carries its kind as a dynamic property, so the kinds and their order can be checked
    // without relying on the texts shown.
    for (const QWidget *row : step->servicesBox()->findChildren<QWidget *>(QStringLiteral("serviceRow")))
        kinds.append(row->property("serviceKind").toString());
    EXPECT_EQ(kinds,
        (QStringList {
            QStringLiteral("php"), QStringLiteral("mysql"), QStringLiteral("redis"), QStringLiteral("mailpit") }));
    QStringList shared;
    for (const QLabel *label : step->servicesBox()->findChildren<QLabel *>(QStringLiteral("sharedVersion")))
        shared.append(label->text());
    // Four service rows give only three shared labels. The label is the version followed by the
    // word, as in "8 · Shared", or the word alone where there is no version to show.
    EXPECT_EQ(
        shared, (QStringList { QStringLiteral("8 · Shared"), QStringLiteral("7 · Shared"), QStringLiteral("Shared") }));
    EXPECT_NE(step->servicesBox()->findChild<QLabel *>(QStringLiteral("sharedNote")), nullptr);

    QList<ServiceSpec> changed = model().services();
    // The list is a copy, so the edit reaches the model only through setServices(). The first
    // entry is php, as the kinds above show, and 8.1 serves as a marker that the reset has to wipe
    // out.
    changed.first().version = QStringLiteral("8.1");
    model().setServices(changed);
    // Opening the step may already have moved the selection, so the other runtime is picked from
    // the current one. Setting the same id again would be no change and would prove nothing.
    const QString other = model().selectedRuntimeId() == QStringLiteral("ferncastle") ? QStringLiteral("herd")
                                                                                      : QStringLiteral("ferncastle");
    model().setSelectedRuntimeId(other);
    // Polls, since the reset need not have happened by the time the setter returns.
    ASSERT_TRUE(eventually([&] { return model().services().first().version != QStringLiteral("8.1"); }));

    model().setServices({});
    settle();
    const auto labels = step->servicesBox()->findChildren<QLabel *>();
    // Counts every label in the box, so leftover rows, version labels or the shared note would
    // fail here as well as a missing message.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("No services for this project type."));
}

TEST_F(ConfigureAndReviewTest, versionChoicesComeFromTheInstalledPhpVersions)
{
    openWizard();
    // With no installed versions supplied by the test, the choices are a fixed list from 8.4 down
    // to 8.1.
    EXPECT_EQ(ConfigureStepView::versionOptions(ServiceSpec::Kind::php, model()),
        (QStringList { QStringLiteral("8.4"), QStringLiteral("8.3"), QStringLiteral("8.2"), QStringLiteral("8.1") }));
    model().setAvailablePHPVersions(
        { PHPVersion { QStringLiteral("a"), QStringLiteral("8.3.1"), false, PHPVersion::Source::herd },
            PHPVersion { QStringLiteral("b"), QStringLiteral("8.3.4"), true, PHPVersion::Source::herd },
            PHPVersion { QStringLiteral("c"), QStringLiteral("8.2.0"), false, PHPVersion::Source::herd } });
    // Patch numbers are dropped and repeats merged: 8.3.1 and 8.3.4 become a single 8.3, and 8.2.0
    // becomes 8.2. The default list is no longer offered, so 8.4 and 8.1 are gone.
    EXPECT_EQ(ConfigureStepView::versionOptions(ServiceSpec::Kind::php, model()),
        (QStringList { QStringLiteral("8.3"), QStringLiteral("8.2") }));
    // An empty list means that the kind has no version to choose.
    EXPECT_TRUE(ConfigureStepView::versionOptions(ServiceSpec::Kind::mailpit, model()).isEmpty());
}

TEST_F(ConfigureAndReviewTest, anImportedFolderKeepsItsNameAndHasNoLocation)
{
    ConfigureStepView *step = openConfigure(ProjectSource::importFolder);
    ASSERT_NE(step, nullptr);
    // The name is fixed by the folder being imported, so the field is disabled and the message
    // below it tells the user why.
    EXPECT_FALSE(step->nameField()->isEnabled());
    ASSERT_NE(step->nameMessage(), nullptr);
    EXPECT_EQ(step->nameMessage()->text(),
        QStringLiteral("Matches the imported folder. Rename it later in project settings."));
    EXPECT_FALSE(step->locationInput()->isVisibleTo(step));
}

TEST_F(ConfigureAndReviewTest, theAddressIsTheCustomDomainOnlyWhileTheSiteIsLinked)
{
    openWizard();
    // This is a local copy, so each change below needs another setConfiguration() before the views
    // can see it.
    BuildConfiguration configuration = model().configuration();
    configuration.projectName = QStringLiteral("My Shop");
    // The Herd settings are optional and have to be filled before a member is set through the
    // arrow. A fresh value counts as linked, since the custom domain is used without linkToHerd
    // being touched.
    configuration.herdSettings = BuildConfiguration::HerdSettings {};
    configuration.herdSettings->customDomain = QStringLiteral("shop.local");
    model().setConfiguration(configuration);
    EXPECT_EQ(ConfigureStepView::servedAtDomain(model()), QStringLiteral("shop.local"));
    // The configure and review steps each have their own function for the address, so both are
    // checked after a change to keep them in agreement.
    EXPECT_EQ(ReviewBuildView::domain(model()), QStringLiteral("shop.local"));
    configuration.herdSettings->linkToHerd = false;
    model().setConfiguration(configuration);
    // The custom domain is still stored but no longer used once the link is off. The address then
    // comes from the project name: "My Shop" is lowercased and its space becomes a dash, giving
    // my-shop.test.
    EXPECT_EQ(ConfigureStepView::servedAtDomain(model()), QStringLiteral("my-shop.test"));
    EXPECT_EQ(ReviewBuildView::domain(model()), QStringLiteral("my-shop.test"));
    configuration.projectName.clear();
    model().setConfiguration(configuration);
    EXPECT_EQ(ConfigureStepView::servedAtDomain(model()), QStringLiteral("your-name.test"));
}

TEST_F(ConfigureAndReviewTest, wordPressPlaceholdersValidationAndZipFiles)
{
    EXPECT_EQ(WordPressSiteFields::titlePlaceholder(QString()), QStringLiteral("Your Name"));
    // Underscores and dashes both count as word breaks, and each word gets a capital.
    EXPECT_EQ(WordPressSiteFields::titlePlaceholder(QStringLiteral("my_shop-site")), QStringLiteral("My Shop Site"));
    const QString home = QDir::homePath();
    // Paths below the home folder are shortened to start with ~, while others such as /opt/b.zip
    // stay whole.
    EXPECT_EQ(WordPressSiteFields::appendingPaths(QStringLiteral("elementor"),
                  { home + QStringLiteral("/Downloads/a.zip"), QStringLiteral("/opt/b.zip") }),
        QStringLiteral("elementor, ~/Downloads/a.zip, /opt/b.zip"));
    // Existing entries are trimmed and empty ones dropped, so " x ,, /opt/b.zip," is read as two
    // entries. Duplicates are kept: adding /opt/b.zip again lists it twice.
    EXPECT_EQ(
        WordPressSiteFields::appendingPaths(QStringLiteral(" x ,, /opt/b.zip,"), { QStringLiteral("/opt/b.zip") }),
        QStringLiteral("x, /opt/b.zip, /opt/b.zip"));

    openWizard();
    // The sheet is the parent, so Qt deletes the fields together with it.
    auto *fields = new WordPressSiteFields(model(), &sheet());
    fields->show();
    settle();
    EXPECT_EQ(fields->usernameField()->text(), QStringLiteral("admin"));
    EXPECT_TRUE(fields->siteTitleField()->text().isEmpty());
    EXPECT_EQ(fields->emailField()->placeholderText(), QStringLiteral("admin@your-name.test"));
    EXPECT_TRUE(fields->validationText().isEmpty());
    type(fields->usernameField(), QStringLiteral("bad#name"));
    EXPECT_EQ(
        fields->validationText(), QStringLiteral("Use only letters, numbers, spaces and _ . - @ in the username."));
    // The empty e-mail is judged by its placeholder, which needs a name.
    BuildConfiguration named = model().configuration();
    named.projectName = QStringLiteral("shop");
    model().setConfiguration(named);
    type(fields->usernameField(), QString(60, QLatin1Char('a')));
    EXPECT_TRUE(fields->validationText().isEmpty());
    // Taken before another field is edited, to show that typing a title does not replace the
    // password already in the model.
    const QString password = model().configuration().wordpressSettings->adminPassword;
    type(fields->siteTitleField(), QStringLiteral("Shop"));
    EXPECT_EQ(model().configuration().wordpressSettings->adminPassword, password);

    // The answer must be in place before the click, since the panel is asked during it. What the
    // button requested can be read from lastPanel afterwards.
    panelAnswer = { home + QStringLiteral("/theme.zip") };
    click(fields->findChild<StyledButton *>(QStringLiteral("browsePlugins")));
    EXPECT_TRUE(lastPanel.zipOnly);
    EXPECT_TRUE(lastPanel.allowsMultiple);
    EXPECT_EQ(model().wordpressPluginsToInstall(), QStringLiteral("~/theme.zip"));
    panelAnswer.clear();
    click(fields->findChild<StyledButton *>(QStringLiteral("browsePlugins")));
    // An empty answer, as when the panel is cancelled, leaves the list as it was.
    EXPECT_EQ(model().wordpressPluginsToInstall(), QStringLiteral("~/theme.zip"));
}

TEST_F(ConfigureAndReviewTest, reviewTextsBySource)
{
    struct HostRow
    {
        QString url;
        QString host;
    };
    for (const HostRow &row : QList<HostRow> { { QString(), QStringLiteral("repository") },
             { QStringLiteral("https://github.com/acme/shop.git"), QStringLiteral("github.com") },
             { QStringLiteral("git@gitlab.com:acme/shop.git"), QStringLiteral("gitlab.com") },
             { QStringLiteral("ssh://git@host.example:2222/acme/shop.git"), QStringLiteral("host.example") } }) {
        EXPECT_EQ(ReviewBuildView::cloneHost(row.url), row.host) << row.url.toStdString();
    }
    // Slugs stay as they are, and paths and links are cut to their file name. The link also loses
    // its query, so theme.zip?token=1 is listed as theme.zip.
    EXPECT_EQ(ReviewBuildView::installListSummary(
                  QStringLiteral("hello-elementor, ~/Downloads/child.zip, https://example.com/x/theme.zip?token=1")),
        QStringLiteral("hello-elementor, child.zip, theme.zip"));

    openWizard();
    model().setSource(ProjectSource::clone);
    model().setCloneBranch(QStringLiteral("   "));
    // A branch name of nothing but spaces counts as not given.
    EXPECT_EQ(ReviewBuildView::branch(model()), QStringLiteral("main"));
    model().setSource(ProjectSource::copyFromServer);
    EXPECT_EQ(ReviewBuildView::branch(model()), QStringLiteral("—"));
    model().setSshCopyInitGitRepo(true);
    EXPECT_EQ(ReviewBuildView::branch(model()), model().configuration().gitSettings.initialBranch);
    model().setSource(ProjectSource::importFolder);
    // The flag set for the server copy is still on, yet the dash returns: it counts only while
    // that copy is the source.
    EXPECT_EQ(ReviewBuildView::branch(model()), QStringLiteral("—"));
}

TEST_F(ConfigureAndReviewTest, theFolderTreeDimsWhatIsLeftOutAndCountsTheSkippedItems)
{
    openWizard();
    model().setSource(ProjectSource::copyFromServer);
    model().setBuildState(BuildState(Case::copyingFromServer));
    settle();
    auto *server = dynamic_cast<RemoteServerStepView *>(sheet().currentStepView());
    ASSERT_NE(server, nullptr);
    using Entry = FileSyncService::RemoteDirectoryEntry;
    // Children are listed under the path of their parent, so uploads belongs to wp-content. Each
    // entry holds its name, its path from the root and whether it is a folder.
    model().setRemoteTreeChildren(
        { { QString(), { Entry { QStringLiteral("wp-content"), QStringLiteral("wp-content"), true } } },
            { QStringLiteral("wp-content"),
                { Entry { QStringLiteral("uploads"), QStringLiteral("wp-content/uploads"), true } } } });
    // Without this, wp-content would stay closed and there would be no row for uploads to check.
    model().setRemoteTreeExpanded({ QStringLiteral("wp-content") });
    settle();
    EXPECT_TRUE(server->treeBox()->isVisibleTo(server));
    EXPECT_EQ(server->loadButton()->text(), QStringLiteral("Reload"));
    model().setSshCopyExcludes({ QStringLiteral("wp-content") });
    settle();
    // Rows are collected only after the exclusion has settled, so no pointer is kept from before
    // the tree was updated.
    QMap<QString, QWidget *> rows;
    for (QWidget *row : server->treeBox()->findChildren<QWidget *>(QStringLiteral("treeRow")))
        rows.insert(row->property("relativePath").toString(), row);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[QStringLiteral("wp-content")]->property("included").toBool());
    // The excluded folder keeps a working box, so it can be included again. Its child is left out
    // through the parent and cannot be switched on by itself, so its box is disabled.
    EXPECT_TRUE(
        rows[QStringLiteral("wp-content")]->findChild<StyledButton *>(QStringLiteral("includeBox"))->isEnabled());
    EXPECT_FALSE(rows[QStringLiteral("wp-content/uploads")]->property("included").toBool());
    EXPECT_FALSE(rows[QStringLiteral("wp-content/uploads")]
                     ->findChild<StyledButton *>(QStringLiteral("includeBox"))
                     ->isEnabled());
    auto *count = server->findChild<QLabel *>(QStringLiteral("skippedCount"));
    ASSERT_NE(count, nullptr);
    // Only the excluded entry itself is counted: uploads is left out too, but does not make it
    // two.
    EXPECT_EQ(count->text(), QStringLiteral("1 skipped"));
}

} // namespace
