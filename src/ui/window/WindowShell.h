#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

// Keeps a top-level window opaque and painted in the theme's window colour, so every part of it that
// its content leaves transparent shows that colour. It applies once when installed and again whenever
// the window is activated or deactivated, changes state (full screen, maximised) or the palette or
// theme changes. The title bar stays the desktop's own.
//   WindowShell::install(mainWindow);
class WindowShell : public QObject
{
    Q_OBJECT

public:
    static WindowShell *install(QWidget *window);
    // Applies the colour now (also for windows that do not keep a WindowShell).
    static void configure(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowShell(QWidget *window);

    QPointer<QWidget> m_window;
    bool m_applying = false;
};

} // namespace tessary
