/*
 * Opens one project in the main window and checks the project controls in its title bar: their
 * order, starting an editor, the configure sheet and the run control of a container project. The
 * fixture narrows PATH to a temporary folder and the system ones, so an editor is found there once
 * a case has copied the recording program in under that editor's name. That program leaves the
 * arguments it got in a log file, which the case reads back. openProject launches the window, so
 * it comes before any control is looked up.
 */
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/window/MainToolbar.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/toasts/ToastService.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/MotionDriver.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>

namespace tessary {
namespace {

// The main window with one project open, and a PATH on which only the editors the case installs are found.
class ProjectToolbarTest : public test::AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(bin.isValid());
        // Saved before it is replaced; TearDown puts this value back.
        savedPath = qgetenv("PATH");
        // The shell the launcher goes through stays reachable; no editor lives in /bin.
        qputenv("PATH", (bin.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
        // Without a stored choice the editor button falls back to its default, which the first
        // case reads as VS Code.
        UserDefaults::standard().remove(QStringLiteral("preferredEditor"));
    }

    void TearDown() override
    {
        // The environment belongs to the whole process, so a PATH left changed would reach the
        // cases that run after this one.
        qputenv("PATH", savedPath);
        qunsetenv("RECORDING_EDITOR_LOG");
        // The run states live in a shared store that outlasts the window. A null project means
        // that openProject never got as far as creating one, so there is nothing to clear.
        if (project)
            ProjectRunStateStore::shared().setStates({});
        AppFixture::TearDown();
    }

    // The project is inserted and saved before it is selected, because selecting goes by id. This
    // also launches the window, so it is meant to be called once in a case.
    void openProject(const QString &path, const std::optional<QString> &runtimeId = std::nullopt)
    {
        launch();
        project = new Project(QStringLiteral("shop"), path, ProjectType {});
        project->setRuntimeId(runtimeId);
        root->store().insert(project);
        ASSERT_TRUE(root->store().save());
        content().selectProject(project->id());
        QApplication::processEvents();
        ASSERT_TRUE(content().isShowingProjectDetail());
    }

    // The object names of the project toolbar's controls, in their order.
    QStringList projectControls()
    {
        QStringList names;
        // No toolbar gives an empty list, which a comparison then reports as a difference instead
        // of crashing.
        auto *row = find(QStringLiteral("projectToolbar"));
        if (!row)
            return names;
        // A layout also counts spacers, whose widget() is null; these are passed over.
        for (int i = 0; i < row->layout()->count(); ++i)
            if (QWidget *widget = row->layout()->itemAt(i)->widget())
                names.append(widget->objectName());
        return names;
    }

    // Installs the recording editor under the name an editor is looked up by.
    void installEditor(const QString &executableName)
    {
        // QFile::copy doesn't overwrite: a second install under the same name would fail here, so
        // a caller has to check first.
        ASSERT_TRUE(QFile::copy(test::fakesDir() + QStringLiteral("/recording-editor"), bin.filePath(executableName)));
        qputenv("RECORDING_EDITOR_LOG", bin.filePath(QStringLiteral("arguments")).toLocal8Bit());
    }

    QTemporaryDir bin;
    QByteArray savedPath;
    // Stays null until openProject has run, which TearDown and the editor case use to tell whether
    // the window is up.
    Project *project = nullptr;
};

TEST_F(ProjectToolbarTest, AnOpenProjectShowsItsControlsInOrderBeforeTheBell)
{
    openProject(QStringLiteral("/tmp/shop"));
    EXPECT_EQ(projectControls(),
        (QStringList { QStringLiteral("editorSplitButton"), QStringLiteral("configureProjectButton") }))
        << "a Herd project without a dev server has no runtime control";
    auto *toolbar = find<MainToolbar>(QStringLiteral("mainToolbar"));
    auto *row = toolbar->layout();
    // The layout's last item is compared, so a control added after the bell would fail this.
    EXPECT_EQ(row->itemAt(row->count() - 1)->widget(), toolbar->bellSlot());
    EXPECT_FALSE(find(QStringLiteral("importButton"))) << "the projects list's actions are gone";
    EXPECT_EQ(find<StyledButton>(QStringLiteral("openInEditorButton"))->text(), QStringLiteral("VS Code"));

    content().selectProject(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(find(QStringLiteral("projectToolbar")));
}

// Sends folder names that a shell would split or expand, and one that looks like options, through
// the editor button. Whatever the name holds, the editor has to receive it unchanged as a single
// argument.
TEST_F(ProjectToolbarTest, TheEditorGetsTheFolderAsOneArgument)
{
    QTemporaryDir projects;
    ASSERT_TRUE(projects.isValid());
    struct Case
    {
        const char *editor;
        const char *executable;
        const char *folder;
    };
    // The first turn has no stored choice and uses code, the second picks zed, and the third
    // stores a name that matches no editor and comes back to code.
    for (const Case &item : { Case { nullptr, "code", "my shop" }, Case { "Zed", "zed", "it's \"quoted\" $HOME; `id`" },
             Case { "No such editor", "code", "-rf --new-window" } }) {
        SCOPED_TRACE(item.folder);
        const QString folder = projects.filePath(QString::fromUtf8(item.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Only the first turn launches the window; later turns give the same open project another
        // path.
        if (!project)
            openProject(folder);
        project->setPath(folder);
        if (item.editor)
            UserDefaults::standard().setString(QStringLiteral("preferredEditor"), QString::fromUtf8(item.editor));
        // The third turn finds code already installed by the first, and copying it again would
        // fail.
        if (!QFile::exists(bin.filePath(QString::fromLatin1(item.executable))))
            installEditor(QString::fromLatin1(item.executable));
        // With the old log gone, the file's return shows that this turn's click started the
        // editor.
        QFile::remove(bin.filePath(QStringLiteral("arguments")));
        QApplication::processEvents();

        find<StyledButton>(QStringLiteral("openInEditorButton"))->click();
        QFile log(bin.filePath(QStringLiteral("arguments")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.exists(); }, 10000)) << "the editor was not started";
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // The recording program ends each argument with a zero byte. "my shop" split in two would
        // leave another zero byte where the space was, and an extra argument would add text after
        // the end.
        EXPECT_EQ(log.readAll(), folder.toUtf8() + '\0');
    }
    EXPECT_TRUE(ToastService::shared().toasts().isEmpty());
}

// The stored editor was never installed in the private folder. The button still carries its name,
// and only the click brings out that it can't be started.
TEST_F(ProjectToolbarTest, AMissingEditorSaysSoInAToast)
{
    openProject(QStringLiteral("/tmp/shop"));
    UserDefaults::standard().setString(QStringLiteral("preferredEditor"), QStringLiteral("Cursor"));
    QApplication::processEvents();
    EXPECT_EQ(find<StyledButton>(QStringLiteral("openInEditorButton"))->text(), QStringLiteral("Cursor"));
    find<StyledButton>(QStringLiteral("openInEditorButton"))->click();
    ASSERT_EQ(ToastService::shared().toasts().size(), 1);
    const Toast &toast = ToastService::shared().toasts().first();
    EXPECT_EQ(toast.title, QStringLiteral("Editor isn't installed"));
    EXPECT_EQ(toast.message, QStringLiteral("Pick an installed editor from the editor menu or in Settings."));
    EXPECT_EQ(toast.style, ToastStyle::error());
    // Toasts are held in a shared service, so this one is removed before the next case counts
    // them.
    ToastService::shared().dismiss(toast.id);
}

TEST_F(ProjectToolbarTest, ConfigureOpensTheConfigureSheet)
{
    openProject(QStringLiteral("/tmp/shop"));
    auto *configure = find<StyledButton>(QStringLiteral("configureProjectButton"));
    EXPECT_EQ(configure->accessibleName(), QStringLiteral("Configure project"));
    configure->click();
    EXPECT_EQ(content().presentedSheets(), QList { ContentView::Sheet::configureProject });
    content().dismissSheet(ContentView::Sheet::configureProject);
}

// Takes one container project through its run states in a single window. Restart is offered only
// while it runs; starting and stopping keep the toggle in place, but disabled and with a spinner
// for its symbol.
TEST_F(ProjectToolbarTest, AContainerProjectHasTheRuntimeControlForItsState)
{
    openProject(QStringLiteral("/tmp/shop"), AppleContainerProvider::providerId);
    const QString toggle = QStringLiteral("runtimeToggleButton");
    const QString restart = QStringLiteral("restartContainerButton");
    struct Case
    {
        std::optional<ProjectRunState> state;
        QStringList controls;
        // Null marks the busy states: the check then expects an empty symbol and a spinner, and
        // otherwise no spinner.
        const char *symbol;
        bool enabled;
    };
    const QString editor = QStringLiteral("editorSplitButton");
    const QString configure = QStringLiteral("configureProjectButton");
    // The turn without a state has to come first, as the loop only sets states and never takes one
    // away.
    for (const Case &item : {
             Case { std::nullopt, { editor, toggle, configure }, "play.fill", true },
             Case { ProjectRunState::starting, { editor, toggle, configure }, nullptr, false },
             Case { ProjectRunState::running, { editor, toggle, restart, configure }, "stop.fill", true },
             Case { ProjectRunState::stopping, { editor, toggle, configure }, nullptr, false },
             Case { ProjectRunState::failed, { editor, toggle, configure }, "play.fill", true },
         }) {
        SCOPED_TRACE(item.state ? rawValue(*item.state).toStdString() : "no state");
        if (item.state)
            ProjectRunStateStore::shared().setState(*item.state, project->id());
        QApplication::processEvents();
        EXPECT_EQ(projectControls(), item.controls);
        // Looked up again on each turn and not kept, since a change of state can alter which
        // controls the toolbar holds.
        auto *button = find<StyledButton>(toggle);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isEnabled(), item.enabled);
        EXPECT_EQ(button->symbol(), item.symbol ? QString::fromLatin1(item.symbol) : QString());
        EXPECT_EQ(button->findChild<ThinkingSpinner *>() != nullptr, item.symbol == nullptr)
            << "the spinner shows while it starts or stops";
    }
}

TEST_F(ProjectToolbarTest, WritesTheTitleBarWithAProjectOpenInLightAndDark)
{
    MotionDriver::setAnimationsEnabled(false);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/app");
    ASSERT_TRUE(QDir().mkpath(folder));
    openProject(QStringLiteral("/tmp/shop"), AppleContainerProvider::providerId);
    // Running is the state with the most controls, so the picture includes the restart button too.
    ProjectRunStateStore::shared().setState(ProjectRunState::running, project->id());
    for (const char *scheme : { "Light", "Dark" }) {
        UserDefaults::standard().setString(AppearanceKeys::colorScheme, QString::fromLatin1(scheme));
        QApplication::processEvents();
        // Only the title bar is grabbed, not the whole window, so the project page below it is not
        // in the image.
        QWidget *titleBar = find(QStringLiteral("titleBar"));
        ASSERT_TRUE(titleBar);
        const QString path = QDir::cleanPath(folder + QStringLiteral("/title-bar-project-")
            + QString::fromLatin1(scheme).toLower() + QStringLiteral(".png"));
        EXPECT_TRUE(titleBar->grab().toImage().save(path)) << path.toStdString();
    }
}

} // namespace
} // namespace tessary
