#pragma once

class QMainWindow;

namespace tessary {

// The menu commands of the main window and their shortcuts. Nearly every item turns into a command
// routed to the window's content; Back and Forward are posted directly, so they do nothing while no
// content is shown.
struct ApplicationMenus
{
    static void install(QMainWindow &window);
};

} // namespace tessary
