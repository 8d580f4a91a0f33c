#include "app/lifecycle/CompositionRoot.h"

#include "app/window/MainWindow.h"
#include "core/AppInfo.h"
#include "services/EngineServices.h"

namespace tessary {

CompositionRoot::CompositionRoot()
    : m_engine(std::make_unique<EngineServices>(EngineServices::Options { .forTesting = isRunningTestsOrPreviews() }))
    , m_mainWindow(std::make_unique<MainWindow>())
{ }

CompositionRoot::~CompositionRoot()
{
    // The window may still reach services while it closes, so it goes first.
    m_mainWindow.reset();
    m_engine.reset();
}

MainWindow &CompositionRoot::mainWindow()
{
    return *m_mainWindow;
}

} // namespace tessary
