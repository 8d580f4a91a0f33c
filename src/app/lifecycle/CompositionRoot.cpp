/*
 * Puts the program together in a fixed order and hands it to the caller whole or not at all. The
 * constructor makes the engine, the crash reporter and the store first and stops there if the
 * store cannot be opened, which build() recognises by the empty store pointer. The interface's
 * services follow, then the main window, which is given the store. start() shows the window and
 * leaves the launch work to the event loop's next turn, where it finds the services through their
 * shared() accessors.
 */
#include "app/lifecycle/CompositionRoot.h"

#include "app/lifecycle/CommandCenter.h"
#include "app/lifecycle/CrashReporterService.h"
#include "app/lifecycle/DataLossCheck.h"
#include "app/lifecycle/QuitController.h"
#include "app/lifecycle/StoreContainer.h"
#include "app/lifecycle/WindowCloseGuard.h"
#include "app/lifecycle/WorkspaceCommandRouter.h"
#include "app/terminal/TerminalSessionStore.h"
#include "app/window/MainWindow.h"
#include "core/AppInfo.h"
#include "core/FireAndForget.h"
#include "core/Log.h"
#include "models/ModelContext.h"
#include "platform/UserDefaults.h"
#include "services/EngineServices.h"
#include "services/build/BuiltInStackSeeding.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/herd/PHPService.h"
#include "services/lifecycle/RunningOperations.h"
#include "services/store/DatabaseBackupService.h"
#include "ui/components/ShortcutHintService.h"
#include "ui/menus/PopupMenuService.h"
#include "ui/overlays/AppSheetPresenter.h"
#include "ui/overlays/TooltipWindowController.h"
#include "ui/tokens/FocusClearingModifier.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/SystemAppearance.h"
#include "ui/tokens/ThemeModifier.h"
#include "views/build/BuildProgressView.h"
#include "views/build/BuildingView.h"
#include "views/wizard/ProjectCreationView.h"

#include <QTimer>

namespace tessary {

namespace {

// The check lives in the coroutine's frame and stays valid while it is suspended, but the store is
// only pointed to and must outlive the job. PHP detection waits until the check has finished.
QCoro::Task<void> runStartupJob(ModelContext *store)
{
    if (QuitController::isTerminating())
        co_return;
    DataLossCheck check(*store, DatabaseBackupService::shared());
    co_await check.run();
    co_await PHPService::shared().detect(false);
}

} // namespace

std::unique_ptr<CompositionRoot> CompositionRoot::build(const Options &options)
{
    std::unique_ptr<CompositionRoot> root(new CompositionRoot(options));
    // A root without a store is destroyed here with most of its members still null, which the
    // destructor allows for.
    if (!root->m_store)
        return nullptr;
    return root;
}

CompositionRoot::CompositionRoot(const Options &options)
    : m_options(options)
{
    if (options.buildEngine)
        m_engine = std::make_unique<EngineServices>(EngineServices::Options { .forTesting = options.forTesting });
    // Made before the store is opened, so that a crash while opening is reported too, and because
    // openStore() hands the store to it.
    m_crashReporter = std::make_unique<OwnedShared<CrashReporterService>>(UserDefaults::standard());
    m_crashReporter->object->defaultSendCrashReports();
    if (!options.forTesting)
        m_crashReporter->object->installHandlers();
    if (!openStore())
        return;

    m_appearance = std::make_unique<OwnedShared<SystemAppearance>>();
    m_focusVisibility = std::make_unique<OwnedShared<FocusVisibilityService>>();
    m_theme = std::make_unique<OwnedShared<ThemeModifier>>();
    m_shortcutHints = std::make_unique<OwnedShared<ShortcutHintService>>();
    m_sheets = std::make_unique<OwnedShared<AppSheetPresenter>>();
    m_tooltips = std::make_unique<OwnedShared<TooltipWindowController>>();
    m_popupMenus = std::make_unique<OwnedShared<PopupMenuService>>();
    m_terminals = std::make_unique<OwnedShared<TerminalSessionStore>>();
    // The wizard shows a running build in the full-window building view and its outcome on the result
    // screen.
    ProjectCreationView::setBuildViewFactory(
        [](ProjectCreationViewModel &model, const ProjectCreationView::BuildViewCallbacks &callbacks) -> QWidget * {
            // Decided by the state at the moment of the call: the three ended cases are listed,
            // and whatever else there is counts as still building.
            switch (model.buildState().which()) {
            case BuildState::Case::completed:
            case BuildState::Case::failed:
            case BuildState::Case::cancelled:
                return new BuildProgressView(model, nullptr, callbacks.onClose, callbacks.onCreateAnother);
            default:
                return new BuildingView(model, callbacks.onMinimize, callbacks.onClose);
            }
        });
    m_commands = std::make_unique<OwnedShared<CommandCenter>>();
    // The router takes the command centre by reference, so the centre is made first and, being
    // declared earlier, destroyed later.
    m_router = std::make_unique<OwnedShared<WorkspaceCommandRouter>>(*m_commands->object);
    m_quit = std::make_unique<OwnedShared<QuitController>>(RunningOperations::shared());
    m_quit->object->setTerminalCommandCounter([] { return TerminalSessionStore::shared().runningCommandCount(); });
    if (!options.forTesting)
        m_appearance->object->readDesktop();

    m_mainWindow = std::make_unique<MainWindow>(m_store.get());
    // A click on empty space takes the focus away from a field, as on the rest of the desktop.
    clearsFocusOnClick(m_mainWindow.get());
    // The guard keeps this bare pointer. It holds because the destructor takes the window down
    // before the quit controller goes.
    QuitController *quit = m_quit->object.get();
    WindowCloseGuard::install(
        m_mainWindow.get(), RunningOperations::shared(), [quit] { return quit->terminalLines(); });
}

CompositionRoot::~CompositionRoot()
{
    // The window may still reach services while it closes, so it goes first.
    m_mainWindow.reset();
    // The reporter is declared before the store and so outlives it; without this it would be left
    // with a pointer to a destroyed store.
    if (m_crashReporter)
        m_crashReporter->object->setModelContext(nullptr);
}

bool CompositionRoot::openStore()
{
    StoreContainer::Options storeOptions;
    storeOptions.inMemory = m_options.forTesting;
    std::optional<StoreContainer::Opened> opened = StoreContainer::open(storeOptions);
    if (!opened)
        return false;
    m_store = std::move(opened->context);
    m_storeStartedFresh = opened->startedFresh;
    // Only a store that already existed is given to the reporter; after a fresh start it is not
    // told of the new one.
    if (!m_storeStartedFresh)
        m_crashReporter->object->setModelContext(m_store.get());
    return true;
}

// Valid on a root that build() returned, where the window is sure to exist.
MainWindow &CompositionRoot::mainWindow()
{
    return *m_mainWindow;
}

ModelContext &CompositionRoot::store()
{
    return *m_store;
}

void CompositionRoot::start()
{
    m_mainWindow->show();
    m_quit->object->installSignalHandlers();
    if (m_options.forTesting)
        return;
    // The window is the timer's context, so the callback is dropped if the window goes first. As
    // the window is destroyed before the store, the pointer is good whenever the callback runs.
    ModelContext *store = m_store.get();
    // After the window is up, on the GUI thread, like every later piece of launch work.
    QTimer::singleShot(0, m_mainWindow.get(), [store] {
        // A quit may have been asked for between showing the window and this turn of the loop.
        if (QuitController::isTerminating())
            return;
        // A fresh store gets the built-in stacks; an existing one is brought in line with the catalogue.
        if (const auto seeded = BuiltInStackSeeding::run(*store); !seeded)
            Log::warning(QStringLiteral("Main UI"),
                QStringLiteral("The built-in stacks could not be brought up to date: %1")
                    .arg(seeded.error().message()));
        // Runs even when the seeding failed. When the job suspends, control comes back here, so
        // the crash report check does not wait for it to end.
        fireAndForget(runStartupJob(store));
        if (MainWindow::hasCompletedOnboarding() && !isRunningTests())
            CrashReporterService::shared().checkPendingReport();
    });
}

} // namespace tessary
