/*
 * Starts the program in a fixed order: display check, QApplication, single-instance claim,
 * composition root, event loop. It ends early with status 1 when there is no display or no root,
 * and with 0 when another instance took over. Folders take one path, routeFolders, whether they
 * come from this start's arguments or later through openRequested.
 */
#include "app/lifecycle/CommandCenter.h"
#include "app/lifecycle/CompositionRoot.h"
#include "app/lifecycle/GraphicalSession.h"
#include "app/lifecycle/QuitController.h"
#include "app/lifecycle/SingleInstance.h"
#include "app/lifecycle/StartupMessages.h"
#include "app/lifecycle/WorkspaceCommandRouter.h"
#include "app/window/MainWindow.h"
#include "core/AppInfo.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace {

// Folders handed over arrive as one "openFolders" command per batch.
void routeFolders(const QList<QUrl> &urls, QPointer<tessary::MainWindow> window)
{
    // Shows the window built at start instead of making a second one. The QPointer turns null if
    // that window is destroyed, and the call then does nothing.
    const auto openMainWindow = [window] {
        if (window)
            window->show();
    };
    // A start without folders has no command to send and just brings the window forward.
    if (urls.isEmpty()) {
        if (QWidget *main = tessary::WorkspaceCommandRouter::findMainWindow()) {
            main->show();
            main->raise();
            main->activateWindow();
        }
        return;
    }
    tessary::WorkspaceCommandRouter::shared().route(
        tessary::CommandName::openFolders, openMainWindow, QVariant::fromValue(urls));
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, because Qt aborts the process itself when its platform plugin
    // cannot start.
    if (const QString reason = tessary::GraphicalSession::missingDisplay(argc, argv); !reason.isEmpty()) {
        tessary::GraphicalSession::refuseToStart(reason);
        return 1;
    }

    tessary::StartupMessages::hold();
    QApplication app(argc, argv);
    tessary::StartupMessages::release();
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Veldmark"));
    QApplication::setOrganizationDomain(QStringLiteral("veldmark.com"));
    QApplication::setDesktopFileName(QStringLiteral("tessary"));
    tessary::QuitController::catchQuitSignals();

    // One instance per user and data folder: a second start hands its folders over and ends.
    const QList<QUrl> urls = tessary::SingleInstance::fileUrls(QApplication::arguments().mid(1), QDir::currentPath());
    // Declared before root and therefore destroyed after it, so the claim object lasts as long as
    // the windows do.
    tessary::SingleInstance instance;
    if (instance.claim(tessary::AppPaths::dataFolder(), urls) == tessary::SingleInstance::Role::handedOver)
        return 0;

    std::unique_ptr<tessary::CompositionRoot> root
        = tessary::CompositionRoot::build({ .buildEngine = true, .forTesting = tessary::isRunningTestsOrPreviews() });
    if (!root)
        return 1;
    QPointer<tessary::MainWindow> window(&root->mainWindow());
    // Connected before start(), so a request emitted while the program is starting already has a
    // receiver.
    QObject::connect(&instance, &tessary::SingleInstance::openRequested, &app,
        [window](const QList<QUrl> &handed) { routeFolders(handed, window); });
    root->start();
    if (!urls.isEmpty())
        routeFolders(urls, window);
    return app.exec();
}
