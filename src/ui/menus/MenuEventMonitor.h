#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace tessary {

// Sees the application's mouse presses, key presses and wheel events before any widget does, for
// as long as it lives, so an open menu can close on outside clicks, take its keys and keep the window
// beneath it still. A handler returns true to swallow the event. Plain keys (no Control, Alt or Meta)
// are kept from the window's shortcuts while the monitor has a key handler, so they reach it.
class MenuEventMonitor : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<bool(QWidget *receiver, QMouseEvent *event)> mousePress;
        std::function<bool(QKeyEvent *event)> keyPress;
        std::function<bool(QWidget *receiver, QWheelEvent *event)> wheel;
    };

    explicit MenuEventMonitor(Handlers handlers);
    ~MenuEventMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handlers m_handlers;
};

// Swallows wheel events aimed at the outermost window above `window` (outside any menu), so nothing
// under an open menu scrolls; the menu's own content still does.
std::unique_ptr<MenuEventMonitor> installScrollLockMonitor(QWidget *window);

} // namespace tessary
