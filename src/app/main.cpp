#include "app/lifecycle/CompositionRoot.h"
#include "app/window/MainWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Veldmark"));
    QApplication::setOrganizationDomain(QStringLiteral("veldmark.com"));

    tessary::CompositionRoot root;
    root.mainWindow().show();
    return app.exec();
}
