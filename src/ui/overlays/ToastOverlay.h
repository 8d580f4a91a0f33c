#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

class DeferredWork;
class ToastAnnouncer;
class ToastService;
class ToastStack;

// Shows the toast service's toasts at the bottom centre of one window, 24 points above its bottom
// edge, or higher to clear a bar that floats over the bottom (see `markObstruction`). Only the main
// window installs it, once, after building its content:
//   ToastOverlay::install(mainWindow);
// It also installs the window's announcer, which hands new notices to assistive technology.
class ToastOverlay : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the window (it is its child). `service` and `deferred` must outlive it.
    static ToastOverlay *install(QWidget *window);
    static ToastOverlay *install(QWidget *window, ToastService &service, DeferredWork *deferred = nullptr);

    // A view that floats over the bottom of its window (the bulk-action bar) calls this once; while it
    // is shown, toasts keep 8 points above its top edge when its bottom edge lies within 88 points of
    // the window's bottom.
    static void markObstruction(QWidget *bar);

    // The stack on screen; null while no toast is listed.
    ToastStack *stack() const { return m_stack; }
    ToastAnnouncer *announcer() const { return m_announcer; }
    double bottomInset() const;
    // Lays the stack out again (the window, an obstruction or the stack changed).
    void relayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ToastOverlay(QWidget *window, ToastService &service, DeferredWork *deferred);
    void sync();

    QPointer<QWidget> m_window;
    ToastService &m_service;
    DeferredWork *m_deferred;
    QPointer<ToastStack> m_stack;
    ToastAnnouncer *m_announcer;
};

} // namespace tessary
