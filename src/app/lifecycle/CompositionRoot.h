#pragma once

#include "core/SharedInstance.h"

#include <memory>

namespace tessary {

class EngineServices;
class FocusVisibilityService;
class MainWindow;
class ShortcutHintService;
class SystemAppearance;
class ThemeModifier;

// Everything the running program is made of, built by main() on the GUI thread once the application
// object exists: first the engine's services (in the order EngineServices gives), then the
// interface's, then the main window. Torn down in reverse when main() returns, while the event
// loop's objects are still alive.
class CompositionRoot
{
public:
    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot &) = delete;
    CompositionRoot &operator=(const CompositionRoot &) = delete;

    MainWindow &mainWindow();

private:
    std::unique_ptr<EngineServices> m_engine;
    // The desktop's appearance first: the theme and the focus rings read it.
    OwnedShared<SystemAppearance> m_appearance;
    OwnedShared<FocusVisibilityService> m_focusVisibility;
    OwnedShared<ThemeModifier> m_theme;
    // Shows the shortcut hints while Alt is held alone.
    OwnedShared<ShortcutHintService> m_shortcutHints;
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace tessary
