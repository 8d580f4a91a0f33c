/*
 * Drives the wizard's source pages through a live sheet: the fixture tests pick a source, type and
 * click in the page it leads to, and check the view model behind the widgets. openSource is their
 * common way in, and the row passed to it decides which page comes back, so the result is cast and
 * checked before use. The primary button's enabled state serves as the verdict on whether a page
 * is complete. One test connects to an SSH server it starts itself and one runs git in a scratch
 * folder, so both wait for work that ends asynchronously. The last test calls
 * SshDestination::parse directly and needs no window.
 */
#include "WizardTest.h"

#include "SshServer.h"

#include "core/AsyncProcess.h"
#include "models/Stack.h"
#include "platform/UserDefaults.h"
#include "ui/components/Badge.h"
#include "ui/components/BrowseInput.h"
#include "ui/components/PathHoverChip.h"
#include "ui/styles/FlatSwitchToggle.h"
#include "ui/styles/StyledButton.h"
#include "views/wizard/CloneRepoStepView.h"
#include "views/wizard/ImportFolderStepView.h"
#include "views/wizard/RemoteServerStepView.h"
#include "views/wizard/ReviewBuildView.h"
#include "views/wizard/SourceStepView.h"
#include "views/wizard/SshDestination.h"
#include "views/wizard/StackStepView.h"
#include "views/wizard/WizardRadioRow.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;

namespace {

// The value is there to give the call a place to run: a namespace-scope initialiser is evaluated
// before the tests start.
const bool environment = registerUiEnvironment();

class StepPagesTest : public WizardTest
{
protected:
    // Chooses a source on the first step and continues to its page.
    QWidget *openSource(int row)
    {
        openWizard();
        auto *source = dynamic_cast<SourceStepView *>(sheet().currentStepView());
        // ASSERT_NE returns without a value, so it cannot compile in a function that returns a
        // pointer; EXPECT_NE can.
        EXPECT_NE(source, nullptr);
        // The callers rely on the row order: 0 is the stack list, 1 clone, 2 server copy and 3
        // import. Reordering the rows on the source step means changing those numbers too.
        click(source->rows()[row]);
        click(primary());
        // Read after the click, because Continue replaces the current step.
        return sheet().currentStepView();
    }

    // Runs one git command to its end. A failed assertion leaves only this helper, not the test
    // that called it.
    static void runGit(const QString &folder, const QStringList &arguments)
    {
        QProcess git;
        git.setWorkingDirectory(folder);
        // The identity is passed with -c, which git accepts only before the subcommand. This lets
        // commit work on a machine with no configured user and leaves the repository's own
        // settings alone.
        git.start(QStringLiteral("git"),
            QStringList { QStringLiteral("-c"), QStringLiteral("user.name=T"), QStringLiteral("-c"),
                QStringLiteral("user.email=t@example.com") }
                + arguments);
        // Waits up to 30 seconds. The result is also false when git could not be started, so the
        // exit code is read only after a real run.
        ASSERT_TRUE(git.waitForFinished(30000));
        ASSERT_EQ(git.exitCode(), 0) << git.readAllStandardError().toStdString();
    }
};

TEST_F(StepPagesTest, theClonePageTakesAnAddressAndABranchAndReviewsThem)
{
    auto *clone = dynamic_cast<CloneRepoStepView *>(openSource(1));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(model().buildState().which(), Case::cloningRepository);
    EXPECT_FALSE(primary()->isEnabled());
    struct Row
    {
        QString url;
        bool valid;
    };
    // The rows share one page and each replaces the previous text, so the second row also proves
    // that a disabled button comes back on.
    for (const Row &row : QList<Row> { { QStringLiteral("not a url"), false },
             { QStringLiteral("  git@github.com:acme/shop.git  "), true }, { QStringLiteral("/srv/shop.git"), true },
             { QStringLiteral("https://example.com/acme/shop"), true } }) {
        SCOPED_TRACE(row.url.toStdString());
        type(clone->urlField(), row.url);
        // The model keeps the text exactly as typed. The padded address is stored with its blanks
        // and still counts as valid, so trimming belongs to the check and not to the storage.
        EXPECT_EQ(model().configuration().gitSettings.remoteUrl, row.url);
        EXPECT_EQ(primary()->isEnabled(), row.valid);
    }
    // The table ended on an example.com address, while the review below expects github.com, so the
    // address is entered again.
    type(clone->urlField(), QStringLiteral("git@github.com:acme/shop.git"));
    type(clone->branchField(), QStringLiteral("  "));
    // A blank branch is stored as typed, like the address. The next entry replaces it, which is
    // why the review shows release/2.0 without leading blanks.
    EXPECT_EQ(model().cloneBranch(), QStringLiteral("  "));
    type(clone->branchField(), QStringLiteral("release/2.0"));
    click(primary());
    ASSERT_EQ(model().buildState().which(), Case::configuring);
    // The name comes from the address.
    EXPECT_EQ(model().configuration().projectName, QStringLiteral("shop"));
    // The whole configuration is copied, changed and set back, which keeps the address and the
    // derived name while adding the target folder.
    BuildConfiguration configuration = model().configuration();
    configuration.targetDirectory = QUrl::fromLocalFile(folderPath());
    model().setConfiguration(configuration);
    click(primary());
    ASSERT_EQ(model().buildState().which(), Case::reviewingSpecifications);
    auto *review = dynamic_cast<ReviewBuildView *>(sheet().currentStepView());
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->rowText(QStringLiteral("Source")), QStringLiteral("Clone · github.com"));
    EXPECT_EQ(review->rowText(QStringLiteral("Branch")), QStringLiteral("release/2.0"));
    ASSERT_FALSE(review->stepNames().isEmpty());
}

TEST_F(StepPagesTest, theImportPageShowsTheFolderItsTypeAndBranch)
{
    // The folder's own name matters, since it is expected back as the project name.
    const QString project = folderPath(QStringLiteral("legacy-shop"));
    ASSERT_TRUE(QDir().mkpath(project));
    // An empty artisan file is enough here; its presence counts, while composer.json supplies the
    // content. Together they must be reported as "TALL Stack".
    QFile artisan(project + QStringLiteral("/artisan"));
    ASSERT_TRUE(artisan.open(QIODevice::WriteOnly));
    artisan.close();
    QFile composer(project + QStringLiteral("/composer.json"));
    ASSERT_TRUE(composer.open(QIODevice::WriteOnly));
    composer.write(R"({"require":{"livewire/livewire":"^3.0"}})");
    composer.close();
    // Naming the branch makes the result independent of git's configured default, and an uncommon
    // name shows that the badge is read from the repository.
    runGit(project, { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("trunk") });
    runGit(project, { QStringLiteral("add"), QStringLiteral(".") });
    runGit(project, { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first") });

    auto *import = dynamic_cast<ImportFolderStepView *>(openSource(3));
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->detectionRow()->isVisible());
    EXPECT_FALSE(primary()->isEnabled());
    // Has to be set before the click, because the folder panel is answered from it. What the page
    // asked for can then be read from lastPanel.
    panelAnswer = { project };
    click(import->folderInput()->browseButton());
    EXPECT_TRUE(lastPanel.chooseFolders);
    EXPECT_EQ(lastPanel.message, QStringLiteral("Choose the project folder to import"));
    // The row appears as soon as a folder is chosen, while its badges are read only after the scan
    // has ended.
    EXPECT_TRUE(import->detectionRow()->isVisible());
    // Wait for the flag first, then let the page catch up; the badges are looked up by object name
    // and findChild gives null if they are not there yet.
    ASSERT_TRUE(eventually([&] { return !model().isScanningImport(); }));
    settle();
    auto *type = import->findChild<Badge *>(QStringLiteral("detectedType"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->title(), QStringLiteral("TALL Stack"));
    auto *branch = import->findChild<Badge *>(QStringLiteral("gitBranch"));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->title(), QStringLiteral("trunk"));
    EXPECT_EQ(import->folderInput()->chip()->path(), project);
    EXPECT_EQ(model().configuration().projectName, QStringLiteral("legacy-shop"));
    EXPECT_TRUE(primary()->isEnabled());
}

TEST_F(StepPagesTest, theServerCopyPageHoldsContinueBackUntilTheConnectionIsComplete)
{
    auto *server = dynamic_cast<RemoteServerStepView *>(openSource(2));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(model().buildState().which(), Case::copyingFromServer);
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_FALSE(server->testButton()->isEnabled());
    EXPECT_FALSE(server->loadButton()->isEnabled());

    // Port and key stay untouched in this test, so user, host and remote path are what completes
    // the connection.
    type(server->field(QStringLiteral("sshUser")), QStringLiteral("deploy"));
    type(server->field(QStringLiteral("sshHost")), QStringLiteral("   "));
    type(server->field(QStringLiteral("sshRemotePath")), QStringLiteral("/var/www/site"));
    // A host of blanks is no host.
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_FALSE(server->testButton()->isEnabled());
    type(server->field(QStringLiteral("sshHost")), QStringLiteral("127.0.0.1"));
    // Correcting the host alone switches Continue, Test and Load on together. The tree stays
    // hidden, since nothing has been listed yet.
    EXPECT_TRUE(primary()->isEnabled());
    EXPECT_TRUE(server->testButton()->isEnabled());
    EXPECT_TRUE(server->loadButton()->isEnabled());
    EXPECT_FALSE(server->treeBox()->isVisible());

    // Keeping themes in their own repo needs a theme, which holds Continue back until one is named.
    click(server->initRepoSwitch());
    EXPECT_TRUE(model().sshCopyInitGitRepo());
    // Set on the model and not through a widget, so the page needs settle before its button can be
    // read.
    model().setSshCopyKeepsLinkedRepo(true);
    settle();
    EXPECT_FALSE(primary()->isEnabled());
}

TEST_F(StepPagesTest, pastingAnSshCommandFillsTheConnectionIn)
{
    auto *server = dynamic_cast<RemoteServerStepView *>(openSource(2));
    ASSERT_NE(server, nullptr);
    const QString command = QStringLiteral("ssh -p 2222 -J jump@10.0.0.1 ada@shop.example.com");
    // The clipboard is filled and then the same text is inserted in a single edit, which is how a
    // paste reaches the field.
    QGuiApplication::clipboard()->setText(command);
    QLineEdit *user = server->field(QStringLiteral("sshUser"));
    user->setFocus();
    user->insert(command);
    settle();
    EXPECT_EQ(model().sshCopyUser(), QStringLiteral("ada"));
    EXPECT_EQ(model().sshCopyHost(), QStringLiteral("shop.example.com"));
    EXPECT_EQ(model().sshCopyPort(), 2222);
    EXPECT_EQ(model().sshCopyJumpHost(), QStringLiteral("jump@10.0.0.1"));
    EXPECT_EQ(user->text(), QStringLiteral("ada"));
    EXPECT_TRUE(server->showsJumpOptions());
    // Typing after the paste stores the text as typed.
    QTest::keyClicks(user, QStringLiteral("x"));
    settle();
    EXPECT_EQ(model().sshCopyUser(), QStringLiteral("adax"));
    // A bare user@host is read in the Host field only.
    QGuiApplication::clipboard()->setText(QStringLiteral("ops@db.internal"));
    // Cleared first so that the inserted text is the field's whole content. The same rule shows in
    // the parse table below, where ada@host yields nothing unless bare is true.
    user->clear();
    user->insert(QStringLiteral("ops@db.internal"));
    settle();
    EXPECT_EQ(model().sshCopyUser(), QStringLiteral("ops@db.internal"));
    // Turning the jump host off forgets it.
    click(server->jumpSwitch());
    EXPECT_FALSE(server->showsJumpOptions());
    EXPECT_TRUE(model().sshCopyJumpHost().isEmpty());
    // The clipboard outlives the test, so it is emptied to keep the command out of later ones.
    QGuiApplication::clipboard()->clear();
}

TEST_F(StepPagesTest, theServerCopyPageTestsTheConnectionAndListsTheSiteOverSsh)
{
    SshServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The server's paths are ordinary local folders, so the site can be built with QDir and then
    // listed over SSH.
    const QString site = server.path(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/wp-content/themes/bricks")));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/wp-content/uploads")));
    QFile index(site + QStringLiteral("/index.php"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();

    auto *step = dynamic_cast<RemoteServerStepView *>(openSource(2));
    ASSERT_NE(step, nullptr);
    type(step->field(QStringLiteral("sshUser")), server.user());
    type(step->field(QStringLiteral("sshHost")), QStringLiteral("127.0.0.1"));
    // The port comes from the running server and has to be typed in. The check below makes sure it
    // reached the model as a number before a connection is tried.
    type(step->field(QStringLiteral("sshPort")), QString::number(server.port()));
    type(step->field(QStringLiteral("sshKey")), server.clientKeyPath());
    type(step->field(QStringLiteral("sshRemotePath")), site);
    ASSERT_EQ(model().sshCopyPort(), server.port());

    click(step->testButton());
    // The optional is filled when the test has finished, whether it worked or not. Success is
    // checked separately so that a failure prints the server's message.
    ASSERT_TRUE(eventually([&] { return model().sshCopyTestResult().has_value(); }));
    settle();
    EXPECT_TRUE(model().sshCopyTestResult()->success) << model().sshCopyTestResult()->message.toStdString();
    EXPECT_NE(step->findChild<QWidget *>(QStringLiteral("testResult")), nullptr);

    click(step->loadButton());
    ASSERT_TRUE(eventually([&] { return step->isRemoteRootListed(); }));
    settle();
    // isVisibleTo asks about visibility relative to the step, so the state of the windows around
    // it does not matter.
    EXPECT_TRUE(step->treeBox()->isVisibleTo(step));
    // Each row carries its path in a dynamic property, relative to the site folder: "wp-content",
    // not the full server path.
    QStringList listed;
    for (const QWidget *row : step->treeBox()->findChildren<QWidget *>(QStringLiteral("treeRow")))
        listed.append(row->property("relativePath").toString());
    EXPECT_TRUE(listed.contains(QStringLiteral("wp-content"))) << listed.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("index.php")));

    // Opening a folder lists it; unchecking it leaves everything inside out.
    QWidget *content = nullptr;
    for (QWidget *row : step->treeBox()->findChildren<QWidget *>(QStringLiteral("treeRow"))) {
        if (row->property("relativePath").toString() == QLatin1String("wp-content"))
            content = row;
    }
    ASSERT_NE(content, nullptr);
    click(content->findChild<StyledButton *>(QStringLiteral("folderToggle")));
    ASSERT_TRUE(eventually([&] { return model().remoteTreeExpanded().contains(QStringLiteral("wp-content")); }));
    settle();
    // The rows are looked up again instead of reusing content, because expanding the folder can
    // change the tree. The loop stops right after its click for the same reason.
    for (QWidget *row : step->treeBox()->findChildren<QWidget *>(QStringLiteral("treeRow"))) {
        if (row->property("relativePath").toString() == QLatin1String("wp-content")) {
            click(row->findChild<StyledButton *>(QStringLiteral("includeBox")));
            break;
        }
    }
    // Only the folder itself is stored as excluded. Its children are left out by inheritance,
    // which the next loop reads from their rows.
    EXPECT_EQ(model().sshCopyExcludes(), QSet<QString> { QStringLiteral("wp-content") });
    for (const QWidget *row : step->treeBox()->findChildren<QWidget *>(QStringLiteral("treeRow"))) {
        // The trailing slash limits the match to what lies inside; without it the folder's own row
        // would match as well.
        if (row->property("relativePath").toString().startsWith(QLatin1String("wp-content/"))) {
            EXPECT_FALSE(row->property("included").toBool());
        }
    }

    // A changed host forgets the listing and the test.
    type(step->field(QStringLiteral("sshHost")), QStringLiteral("localhost"));
    EXPECT_FALSE(model().sshCopyTestResult().has_value());
    EXPECT_FALSE(step->treeBox()->isVisibleTo(step));
    EXPECT_TRUE(model().sshCopyExcludes().isEmpty());
}

TEST_F(StepPagesTest, stacksAreGroupedSearchedAndStarredIntoPopular)
{
    // The context takes ownership of the stack and hands back a plain pointer, which stays usable
    // in the test and must not be deleted.
    const auto add = [this](const QString &name, const std::optional<QString> &builtIn, bool draft = false) {
        Stack::Definition definition;
        definition.name = name;
        definition.stackDescription = QStringLiteral("About ") + name;
        definition.builtInIdentifier = builtIn;
        Stack *stack = context().insert(std::make_unique<Stack>(definition));
        stack->setIsDraft(draft);
        return stack;
    };
    // The four cover a user stack, a built-in one, a lower-case name and a draft. The draft has to
    // stay out of both groups, which leaves two under All Stacks.
    add(QStringLiteral("Zeta"), std::nullopt);
    add(QStringLiteral("Laravel API"), QStringLiteral("laravel-api"));
    Stack *astro = add(QStringLiteral("astro"), std::nullopt);
    add(QStringLiteral("Hidden draft"), std::nullopt, true);
    ASSERT_TRUE(context().save().has_value());
    // Favourites are kept in user defaults and outlive a test. One left over would move a stack
    // into Popular, so the key is removed here and again at the end.
    UserDefaults::standard().remove(QString::fromLatin1(StackStepView::favoritesKey));

    auto *stacks = dynamic_cast<StackStepView *>(openSource(0));
    ASSERT_NE(stacks, nullptr);
    const auto names = [](const QList<Stack *> &list) {
        QStringList result;
        for (const Stack *stack : list)
            result.append(stack->name());
        return result;
    };
    EXPECT_EQ(stacks->sectionTitles(), (QStringList { QStringLiteral("Popular"), QStringLiteral("All Stacks") }));
    EXPECT_EQ(names(stacks->popularStacks()), QStringList { QStringLiteral("Laravel API") });
    EXPECT_EQ(stacks->otherStacks().size(), 2);
    // The first stack in the store's order is chosen on arrival, and the runtime is left alone.
    ASSERT_NE(model().selectedStack(), nullptr);
    // With no search text the results are the full list, so their first entry stands for the
    // store's order without naming a stack.
    EXPECT_EQ(model().selectedStack()->id(), stacks->searchResults().first()->id());
    EXPECT_TRUE(primary()->isEnabled());

    // The first toggle adds astro next to the built-in stack and saves its key; the second takes
    // it out again.
    stacks->toggleFavorite(astro);
    EXPECT_TRUE(names(stacks->popularStacks()).contains(QStringLiteral("astro")));
    EXPECT_EQ(UserDefaults::standard().stringList(QString::fromLatin1(StackStepView::favoritesKey)),
        QStringList { StackStepView::favoriteKey(*astro) });
    stacks->toggleFavorite(astro);
    EXPECT_FALSE(names(stacks->popularStacks()).contains(QStringLiteral("astro")));

    // Matching ignores case, and a search folds both groups into one section titled Stacks.
    type(stacks->searchField(), QStringLiteral("ASTRO"));
    EXPECT_EQ(stacks->sectionTitles(), QStringList { QStringLiteral("Stacks") });
    EXPECT_EQ(names(stacks->searchResults()), QStringList { QStringLiteral("astro") });
    // "Hidden draft" contains this word, so an empty result shows that drafts are kept out of
    // searches too. With no hits there is no section title either.
    type(stacks->searchField(), QStringLiteral("draft"));
    EXPECT_TRUE(stacks->searchResults().isEmpty());
    EXPECT_TRUE(stacks->sectionTitles().isEmpty());
    UserDefaults::standard().remove(QString::fromLatin1(StackStepView::favoritesKey));
}

TEST(SshDestinationTest, readsCommandsAddressesAndBareTargets)
{
    // An expected nullopt means the text is not recognised. bare tells the parser whether a plain
    // user@host, without ssh in front, may count.
    struct Row
    {
        QString text;
        bool bare;
        std::optional<SshDestination> expected;
    };
    const auto destination = [](std::optional<QString> user, QString host, std::optional<int> port = std::nullopt,
                                 std::optional<QString> key = std::nullopt, std::optional<QString> jump = std::nullopt,
                                 std::optional<QString> path = std::nullopt) {
        return std::optional<SshDestination>(SshDestination { user, host, port, key, jump, path });
    };
    // Some rules the rows pin down: an explicit -p 22 beats the :2200 after the host, and that
    // suffix is not taken for a path. Words after the target, such as ls -la, are ignored. The
    // user ends at the last @, so a@b@host gives a@b. An empty user before the @ or a -p with no
    // value rejects the whole text, and a lone slash after the host gives no path.
    const QList<Row> rows {
        { QStringLiteral("ssh -p 2222 -i ~/.ssh/key ada@host"), false,
            destination(QStringLiteral("ada"), QStringLiteral("host"), 2222, QStringLiteral("~/.ssh/key")) },
        { QStringLiteral("ssh -J hop@1.2.3.4 -l ops host"), false,
            destination(QStringLiteral("ops"), QStringLiteral("host"), std::nullopt, std::nullopt,
                QStringLiteral("hop@1.2.3.4")) },
        { QStringLiteral("ssh -o Port=2200 -o User=ops host"), false,
            destination(QStringLiteral("ops"), QStringLiteral("host"), 2200) },
        { QStringLiteral("ssh ada@host ls -la"), false, destination(QStringLiteral("ada"), QStringLiteral("host")) },
        { QStringLiteral("ssh ada@host:/var/www"), false,
            destination(QStringLiteral("ada"), QStringLiteral("host"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("/var/www")) },
        { QStringLiteral("ssh -p 22 ada@host:2200"), false,
            destination(QStringLiteral("ada"), QStringLiteral("host"), 22) },
        { QStringLiteral("ada@host"), false, std::nullopt },
        { QStringLiteral("ada@host"), true, destination(QStringLiteral("ada"), QStringLiteral("host")) },
        { QStringLiteral("host"), true, std::nullopt },
        { QStringLiteral("ssh host"), false, destination(std::nullopt, QStringLiteral("host")) },
        { QStringLiteral("ssh @host"), false, std::nullopt },
        { QStringLiteral("ssh a@b@host"), false, destination(QStringLiteral("a@b"), QStringLiteral("host")) },
        { QStringLiteral("sftp://ada@host:2222/srv/site"), false,
            destination(QStringLiteral("ada"), QStringLiteral("host"), 2222, std::nullopt, std::nullopt,
                QStringLiteral("/srv/site")) },
        { QStringLiteral("ssh://host/"), false, destination(std::nullopt, QStringLiteral("host")) },
        { QStringLiteral("ssh [::1]:/srv"), false,
            destination(std::nullopt, QStringLiteral("::1"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("/srv")) },
        { QStringLiteral("ssh 'a b'@host"), false, destination(QStringLiteral("a b"), QStringLiteral("host")) },
        { QStringLiteral("`ssh ada@host`"), false, destination(QStringLiteral("ada"), QStringLiteral("host")) },
        { QStringLiteral("ssh -p"), false, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // Compares whole optionals, so a field filled by mistake fails the row just as a missing
        // one does.
        EXPECT_EQ(SshDestination::parse(row.text, row.bare), row.expected);
    }
}

} // namespace
