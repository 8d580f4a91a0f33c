#include "app/lifecycle/CompositionRoot.h"

#include "app/window/MainWindow.h"
#include "core/AppInfo.h"
#include "services/EngineServices.h"
#include "ui/components/ShortcutHintService.h"
#include "ui/tokens/FocusClearingModifier.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/SystemAppearance.h"
#include "ui/tokens/ThemeModifier.h"

namespace tessary {

namespace {

std::unique_ptr<EngineServices> buildEngine()
{
    return std::make_unique<EngineServices>(EngineServices::Options { .forTesting = isRunningTestsOrPreviews() });
}

} // namespace

CompositionRoot::CompositionRoot()
    : m_engine(buildEngine())
{
    m_appearance->readDesktop();
    m_mainWindow = std::make_unique<MainWindow>();
    // A click on empty space takes the focus away from a field, as on the rest of the desktop.
    clearsFocusOnClick(m_mainWindow.get());
}

CompositionRoot::~CompositionRoot()
{
    // The window may still reach services while it closes, so it goes first.
    m_mainWindow.reset();
}

MainWindow &CompositionRoot::mainWindow()
{
    return *m_mainWindow;
}

} // namespace tessary
