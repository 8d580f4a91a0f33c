#pragma once

#include <QMainWindow>

namespace tessary {

// The one main window. Its destinations, sheets and panels are added as they are built.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace tessary
