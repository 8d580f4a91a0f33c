/*
 * Assembles the main window around one content view, which the window owns as its central widget.
 * The installers run after that view is in place, each receiving this window to attach its own
 * part: menus, shell, frame persistence, sheets and toasts.
 */
#include "app/window/MainWindow.h"

#include "app/window/ApplicationMenus.h"
#include "app/window/ContentView.h"
#include "platform/UserDefaults.h"
#include "ui/overlays/AppSheetHost.h"
#include "ui/overlays/ToastOverlay.h"
#include "ui/overlays/ToastStack.h"
#include "ui/window/WindowFramePersistence.h"
#include "ui/window/WindowShell.h"

namespace tessary {

MainWindow::MainWindow(ModelContext *store, QWidget *parent)
    : QMainWindow(parent)
    , m_content(new ContentView(store, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tessary"));
    setMinimumSize(1080, 720);
    resize(1280, 800);
    setCentralWidget(m_content);
    ApplicationMenus::install(*this);
    // The layers over the content, in order: sheets, then the application's toasts.
    WindowShell::install(this);
    WindowFramePersistence::install(this, QStringLiteral("mainWindowFrame"));
    AppSheetHost::install(this);
    ToastOverlay::install(this);
}

bool MainWindow::hasCompletedOnboarding()
{
    // Only a stored false gives false here; a stored true and a missing value both count as
    // complete.
    return UserDefaults::standard().storedBool(QStringLiteral("hasCompletedOnboarding")).value_or(true);
}

} // namespace tessary
