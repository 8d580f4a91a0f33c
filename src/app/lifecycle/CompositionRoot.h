#pragma once

#include <memory>

namespace tessary {

class EngineServices;
class MainWindow;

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
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace tessary
