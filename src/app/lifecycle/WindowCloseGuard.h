#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace tessary {

class RunningOperations;

// Stands between a main window and its closing: asks "Close the Window" while work runs and keeps
// the window open when the user keeps working. Closing the last main window also ends the program
// here, so its question then names running terminal tabs too, which would end with it.
class WindowCloseGuard : public QObject
{
    Q_OBJECT

public:
    // Installs the guard on `window` once; installing again on the same window changes nothing.
    static WindowCloseGuard *install(
        QWidget *window, RunningOperations &operations, std::function<QStringList()> terminalLines = {});

    bool shouldClose() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowCloseGuard(QWidget *window, RunningOperations &operations, std::function<QStringList()> terminalLines);

    QWidget *m_window;
    RunningOperations &m_operations;
    std::function<QStringList()> m_terminalLines;
};

} // namespace tessary
