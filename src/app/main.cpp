#include "app/lifecycle/CompositionRoot.h"
#include "app/lifecycle/GraphicalSession.h"
#include "app/lifecycle/StartupMessages.h"
#include "app/window/MainWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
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

    tessary::CompositionRoot root;
    root.mainWindow().show();
    return app.exec();
}
