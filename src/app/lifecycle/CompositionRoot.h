#pragma once

#include "core/SharedInstance.h"

#include <memory>

namespace tessary {

class AppSheetPresenter;
class PopupMenuService;
class TerminalSessionStore;
class CommandCenter;
class CrashReporterService;
class EngineServices;
class FocusVisibilityService;
class MainWindow;
class ModelContext;
class QuitController;
class ShortcutHintService;
class SystemAppearance;
class ThemeModifier;
class TooltipWindowController;
class WorkspaceCommandRouter;

// Everything the running program is made of, built by main() on the GUI thread once the application
// object exists: the engine's services (in the order EngineServices gives), the crash reporter, the
// store, then the interface's services, then the main window. Torn down in reverse when main()
// returns, while the event loop's objects are still alive.
class CompositionRoot
{
public:
    struct Options
    {
        // Test programs build the engine in their own main.
        bool buildEngine = true;
        // Tests and previews keep the store in memory, install no crash handlers and run no start-up
        // job of their own accord.
        bool forTesting = false;
    };

    // Nothing when the store could not be opened (the user has been told): main() ends with status 1.
    static std::unique_ptr<CompositionRoot> build(const Options &options);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot &) = delete;
    CompositionRoot &operator=(const CompositionRoot &) = delete;

    MainWindow &mainWindow();
    ModelContext &store();

    // Shows the main window and starts the launch work: the close guard, the quit signals, the store's
    // built-in stacks, the data-loss check with the start-up copy, and the offer of a pending crash
    // report.
    void start();

private:
    explicit CompositionRoot(const Options &options);
    bool openStore();

    Options m_options;
    std::unique_ptr<EngineServices> m_engine;
    template <typename T> using Owned = std::unique_ptr<OwnedShared<T>>;

    Owned<CrashReporterService> m_crashReporter;
    std::unique_ptr<ModelContext> m_store;
    bool m_storeStartedFresh = false;
    // The desktop's appearance first: the theme and the focus rings read it.
    Owned<SystemAppearance> m_appearance;
    Owned<FocusVisibilityService> m_focusVisibility;
    Owned<ThemeModifier> m_theme;
    // Shows the shortcut hints while Alt is held alone.
    Owned<ShortcutHintService> m_shortcutHints;
    // The window's overlay layers draw these: the stack of sheets and the one tooltip.
    Owned<AppSheetPresenter> m_sheets;
    Owned<TooltipWindowController> m_tooltips;
    // Context menus of every view, and the terminal panel's tabs with their shells.
    Owned<PopupMenuService> m_popupMenus;
    Owned<TerminalSessionStore> m_terminals;
    Owned<CommandCenter> m_commands;
    Owned<WorkspaceCommandRouter> m_router;
    Owned<QuitController> m_quit;
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace tessary
