/*
 * Keeps one horizontal row of buttons in step with what the content is showing. Nothing is updated
 * in place: rebuild() discards the row and makes it again from the content's destination and
 * selected project, the stored editor choice, the run states and the activity events. The
 * constructor ties the last three to rebuild() by signal, while a change of destination or project
 * shows only when rebuild() next runs. Clicks change nothing here directly; they go to the
 * content, the editor launcher, the run coordinator, the activity service or the user defaults,
 * and some come back as a signal that redraws the row.
 */
#include "app/window/MainToolbar.h"

#include "app/window/ContentView.h"
#include "app/window/ProjectEditorLauncher.h"
#include "core/FireAndForget.h"
#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/ProjectRuntimeCoordinator.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "ui/components/ShortcutHint.h"
#include "ui/components/ShortcutKey.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/overlays/Tooltip.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/styles/ToolbarIconButtonStyle.h"
#include "ui/tokens/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace tessary {

namespace {

// Shared by the reader, the editor menu that writes it and the constructor's change filter. If
// they used different keys, a new choice would not redraw the row.
const QString kPreferredEditorKey = QStringLiteral("preferredEditor");

// Reads the defaults on each call, so a click handler gets the choice as it is at the click.
// Nothing stored gives the same fallback as an unknown title.
PreferredEditor preferredEditor()
{
    // A title that matches no editor counts as Visual Studio Code.
    const std::optional<QString> stored = UserDefaults::standard().string(kPreferredEditorKey);
    return stored ? fromRawValue<PreferredEditor>(*stored).value_or(PreferredEditor::vscode) : PreferredEditor::vscode;
}

// The small hover tooltip of the toolbar's icon-only buttons, below them.
void attachTooltip(QWidget *button, const QString &text)
{
    // These buttons have no text, so this is the name a screen reader gets.
    button->setAccessibleName(text);
    Tooltip::attach(button, TooltipPosition::below, TooltipConfiguration { 200, 44, 10, 5, false }, [text] {
        auto *label = new QLabel(text);
        QFont font = label->font();
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        label->setFont(font);
        return label;
    });
}

// Runs after the toolbar is rebuilt or gone; the project may be deleted meanwhile.
QCoro::Task<void> runAction(QPointer<Project> project, QCoro::Task<bool> (*action)(Project &))
{
    // The QPointer turns null once the project is destroyed, so a click that comes too late starts
    // nothing.
    if (!project)
        co_return;
    // A failure shows as the project's failed state.
    QCoro::Task<bool> task = action(*project);
    // The project may be gone when the wait ends, so nothing after this line touches it.
    [[maybe_unused]] const bool done = co_await task;
}

} // namespace

// The content is held by reference and must outlive the toolbar. It is also read from in here,
// through rebuild(), so its projects, destination and selection must be set before the toolbar is
// made.
MainToolbar::MainToolbar(ContentView &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("mainToolbar"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    // The Clear button is enabled only while there are events, so it has to be redrawn when they
    // change.
    connect(&ActivityService::shared(), &ActivityService::eventsChanged, this, &MainToolbar::rebuild);
    connect(&ProjectRunStateStore::shared(), &ProjectRunStateStore::statesChanged, this, &MainToolbar::rebuild);
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString &key) {
        if (key == kPreferredEditorKey)
            rebuild();
    });
    rebuild();
}

// Appends to the end of the row, so the order of calls is the order on screen. The returned button
// lasts only until the next rebuild(), so don't keep the pointer.
QWidget *MainToolbar::addButton(const QString &name, const QString &text, const QString &symbol, bool primary,
    bool enabled, std::function<void()> action)
{
    StyledButton *button = primary ? new StyledButton(text, PrimaryButtonStyle(true), this)
                                   : new StyledButton(text, SecondaryButtonStyle(true), this);
    button->setObjectName(name);
    // Clear passes an empty symbol and shows text alone.
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    button->setEnabled(enabled);
    connect(button, &QPushButton::clicked, this, std::move(action));
    m_row->addWidget(button);
    return button;
}

void MainToolbar::addProjectToolbar(Project &project)
{
    auto *projectRow = new QWidget(this);
    // addRuntimeControl() finds the row by this name and as a direct child of the toolbar, so
    // change both together.
    projectRow->setObjectName(QStringLiteral("projectToolbar"));
    auto *row = new QHBoxLayout(projectRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_row->addWidget(projectRow);
    QPointer<Project> guarded(&project);

    // The editor split button: the main part opens the project, the chevron chooses the editor.
    const PreferredEditor editor = preferredEditor();
    auto *split = new QWidget(projectRow);
    split->setObjectName(QStringLiteral("editorSplitButton"));
    auto *splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->setSpacing(1);
    auto *open = new StyledButton(shortName(editor), SecondaryButtonStyle(true), split);
    open->setObjectName(QStringLiteral("openInEditorButton"));
    open->setSymbol(systemSymbol(editor));
    attachTooltip(open, QStringLiteral("Open in ") + rawValue(editor));
    // Asks for the editor again instead of using the one the button was drawn for.
    connect(open, &QPushButton::clicked, this, [guarded] {
        if (guarded)
            ProjectEditorLauncher::open(guarded->path(), preferredEditor());
    });
    auto *chooser = new StyledButton(QString(), SecondaryButtonStyle(true, true), split);
    chooser->setObjectName(QStringLiteral("chooseEditorButton"));
    chooser->setSymbol(QStringLiteral("chevron.down"), 10);
    attachTooltip(chooser, QStringLiteral("Choose editor"));
    connect(chooser, &QPushButton::clicked, this, [this, chooser] {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("editorMenu"));
        const PreferredEditor current = preferredEditor();
        for (PreferredEditor candidate : allCases<PreferredEditor>()) {
            // The raw value is both the menu text and the stored string that preferredEditor()
            // parses back. Rewording one would make choices already saved fall back to Visual
            // Studio Code.
            QAction *action = menu.addAction(rawValue(candidate), this,
                [candidate] { UserDefaults::standard().setString(kPreferredEditorKey, rawValue(candidate)); });
            action->setCheckable(true);
            action->setChecked(candidate == current);
        }
        // Lines up the right edges of menu and button, with a gap of 8. For a button 24 wide and
        // 28 high and a menu 160 wide, the point is (24, 36) and the menu starts at x = -136 from
        // the button. The size hint is used because the menu has no laid-out size before it is
        // shown.
        const QPoint below = chooser->mapToGlobal(QPoint(chooser->width(), chooser->height() + 8));
        menu.exec(below - QPoint(menu.sizeHint().width(), 0));
    });
    splitRow->addWidget(open);
    splitRow->addWidget(chooser);
    row->addWidget(split);

    addRuntimeControl(project);

    auto *configure = new StyledButton(QString(), SecondaryButtonStyle(true, true), projectRow);
    configure->setObjectName(QStringLiteral("configureProjectButton"));
    configure->setSymbol(QStringLiteral("gearshape"));
    attachTooltip(configure, QStringLiteral("Configure project"));
    connect(configure, &QPushButton::clicked, this,
        [this] { m_content.presentSheet(ContentView::Sheet::configureProject); });
    row->addWidget(configure);
}

// Needs the project row to exist already, with a QHBoxLayout, as neither the lookup nor the cast
// is checked. Adds no button, the toggle alone, or toggle and restart, depending on provider and
// state.
void MainToolbar::addRuntimeControl(Project &project)
{
    QWidget *projectRow = findChild<QWidget *>(QStringLiteral("projectToolbar"), Qt::FindDirectChildrenOnly);
    auto *row = static_cast<QHBoxLayout *>(projectRow->layout());
    // Only a provider that starts and stops projects itself gets the start/stop control here; the
    // dev-server control of the others comes with the dev-server slot.
    if (!RuntimeProviderRegistry::shared().providerForProject(project).managesLifecycle())
        return;
    // A project with no recorded state counts as stopped and so gets the Start button.
    const ProjectRunState state = ProjectRunStateStore::shared().state(project.id()).value_or(ProjectRunState::stopped);
    const bool running = state == ProjectRunState::running;
    QPointer<Project> guarded(&project);

    auto *toggle = new StyledButton(QString(), ToolbarIconButtonStyle(false, 0, 0, Theme::accent(), true), projectRow);
    toggle->setObjectName(QStringLiteral("runtimeToggleButton"));
    // Blocks a second start or stop while one is under way. The next statesChanged rebuilds the
    // row with a button for the new state.
    toggle->setEnabled(!isTransitioning(state));
    if (isTransitioning(state)) {
        toggle->setAccessibleName(title(state));
        // The 16-point spinner drawn at 60 %, centred on the button.
        auto *spinner = new ThinkingSpinner(16 * 0.6, 2 * 0.6, Theme::onAccent(), toggle);
        spinner->setObjectName(QStringLiteral("runtimeSpinner"));
        spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button has not been laid out yet, so its size hint stands in for its size. With a
        // hint 28 wide and a spinner 10 wide, the spinner sits at x = 9.
        const QSize hint = toggle->sizeHint();
        spinner->move((hint.width() - spinner->width()) / 2, (hint.height() - spinner->height()) / 2);
    } else {
        toggle->setSymbol(running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), 11);
        toggle->setAccessibleName(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    }
    // Decided by the state the button was drawn for.
    connect(toggle, &QPushButton::clicked, this, [guarded, running] {
        fireAndForget(
            runAction(guarded, running ? &ProjectRuntimeCoordinator::stop : &ProjectRuntimeCoordinator::start));
    });
    row->addWidget(toggle);

    if (!running)
        return;
    auto *restart = new StyledButton(QString(), SecondaryButtonStyle(true, true), projectRow);
    restart->setObjectName(QStringLiteral("restartContainerButton"));
    restart->setSymbol(QStringLiteral("arrow.clockwise"), 11);
    attachTooltip(restart, QStringLiteral("Restart container"));
    connect(restart, &QPushButton::clicked, this,
        [guarded] { fireAndForget(runAction(guarded, &ProjectRuntimeCoordinator::restart)); });
    row->addWidget(restart);
}

void MainToolbar::rebuild()
{
    // takeAt() returns null on an empty layout, which ends the loop.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Out of sight now; deleted later, as the button being clicked may be among them.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deletion comes later, but the old widgets must stop being children now, or
            // findChild() could return the old project row or Import button instead of the new
            // one.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which is separate from its widget and has to be
        // deleted here.
        delete item;
    }
    ContentView &content = m_content;
    const bool hasProjects = !content.projects().isEmpty();
    switch (content.destination()) {
    case WorkspaceDestination::projects:
        if (content.isShowingProjectsList()) {
            QWidget *import = addButton(QStringLiteral("importButton"), QStringLiteral("Import"),
                QStringLiteral("square.and.arrow.down"), false, true, [this] {
                    QMenu menu(this);
                    menu.setObjectName(QStringLiteral("importMenu"));
                    menu.addAction(QStringLiteral("Import Project"), this, [this] { m_content.openImportProject(); });
                    menu.addAction(
                        QStringLiteral("Import Directory"), this, [this] { m_content.openImportDirectory(); });
                    // Looked up by name at the click, because the pointer addButton() returns does
                    // not exist yet when this lambda is made.
                    QWidget *button = findChild<QWidget *>(QStringLiteral("importButton"));
                    const QPoint below
                        = button ? button->mapToGlobal(QPoint(button->width(), button->height() + 8)) : QCursor::pos();
                    menu.exec(below - QPoint(menu.sizeHint().width(), 0));
                });
            new ShortcutHint(import, QStringLiteral("Ctrl+O"));
            QWidget *create = addButton(QStringLiteral("newProjectButton"), QStringLiteral("New project"),
                QStringLiteral("plus"), true, true, [this] { m_content.openNewProjectSheet(); });
            new ShortcutHint(create, QStringLiteral("Ctrl+N"));
        } else {
            // With no selection, or an id that is not among the listed projects, nothing matches
            // and only the bell slot is added.
            for (Project *project : content.projects())
                if (project->id() == content.selectedProjectId())
                    addProjectToolbar(*project);
        }
        break;
    case WorkspaceDestination::stacks:
        addButton(QStringLiteral("newStackButton"), QStringLiteral("New stack"), QStringLiteral("plus"), true, true,
            [this] { m_content.presentSheet(ContentView::Sheet::stackCreation); });
        break;
    case WorkspaceDestination::backups:
        // Without projects the backup and task buttons stay in place but disabled.
        addButton(QStringLiteral("scheduleButton"), QStringLiteral("Schedule"), QStringLiteral("clock"), false,
            hasProjects, [this] { m_content.presentSheet(ContentView::Sheet::workspaceBackupSchedule); });
        addButton(QStringLiteral("newBackupButton"), QStringLiteral("New backup"), QStringLiteral("plus"), true,
            hasProjects, [this] { m_content.presentSheet(ContentView::Sheet::workspaceNewBackup); });
        break;
    case WorkspaceDestination::agents:
        addButton(QStringLiteral("newTaskButton"), QStringLiteral("New task"), QStringLiteral("plus"), true,
            hasProjects, [this] { m_content.presentSheet(ContentView::Sheet::newAgentTask); });
        break;
    case WorkspaceDestination::ports:
        addButton(QStringLiteral("refreshPortsButton"), QStringLiteral("Refresh"),
            QStringLiteral("arrow.triangle.2.circlepath"), true, true, [this] { m_content.refreshPorts(); });
        break;
    case WorkspaceDestination::activity:
        // Left out altogether while archived events are on show, and merely disabled when there
        // are no events to archive.
        if (!content.activityShowArchived())
            addButton(QStringLiteral("clearActivityButton"), QStringLiteral("Clear"), {}, false,
                !ActivityService::shared().events().isEmpty(), [] { ActivityService::shared().archiveEvents(); });
        break;
    case WorkspaceDestination::tools:
    case WorkspaceDestination::settings:
        break;
    }
    // The bell is drawn centred on this slot.
    m_bellSlot = new QWidget(this);
    m_bellSlot->setObjectName(QStringLiteral("notificationsBellSlot"));
    // The slot is empty, so the fixed size is what keeps its room in the row. It is made anew at
    // the end of each rebuild, for every destination, so a pointer to an earlier slot goes stale.
    m_bellSlot->setFixedSize(32, 32);
    m_row->addWidget(m_bellSlot);
}

} // namespace tessary
