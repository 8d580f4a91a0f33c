#include "app/window/MainWindow.h"

namespace tessary {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tessary"));
    setMinimumSize(1080, 720);
    resize(1280, 800);
}

} // namespace tessary
