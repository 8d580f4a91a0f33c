/*
 * Opens one context menu at a time and tears it down again. show() closes the previous menu,
 * builds the content around a new navigator, places the panel and then installs the monitors that
 * feed handleOutsideClick() and handleKeyDown(). Escape, an outside left click and loss of
 * activation all end in dismiss(), which clears the members at once while the old panel finishes
 * closing through captured pointers. closePanel() is the last step, reached from the animation's
 * callback or from a timer.
 */
#include "ui/menus/PopupMenuService.h"

#include "core/SharedInstance.h"
#include "ui/menus/MenuAnimationState.h"
#include "ui/menus/MenuDismissalClock.h"
#include "ui/menus/MenuEventMonitor.h"
#include "ui/menus/MenuPanel.h"
#include "ui/menus/MenuPresentationMotion.h"
#include "ui/menus/PopupMenuNavigator.h"
#include "ui/menus/PopupMenuPlacement.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace tessary {

PopupMenuService::PopupMenuService(QObject *parent)
    : QObject(parent)
{ }

PopupMenuService::~PopupMenuService()
{
    // Closes the panel directly, without the closing animation or the dismissed signal.
    removeMonitors();
    if (m_panel)
        m_panel->closePanel();
}

PopupMenuService &PopupMenuService::shared()
{
    return SharedInstance<PopupMenuService>::get();
}

bool PopupMenuService::hasMonitors() const
{
    return m_dismissMonitor || m_scrollLockMonitor || m_resignActiveObserver;
}

QWidget *PopupMenuService::windowAtPoint(const QPoint &globalPoint)
{
    // A panel that is still animating out can lie under the point, so menus are passed over by
    // climbing to the window that owns them. If that leads to no visible window, the active one is
    // used.
    QWidget *window = QApplication::topLevelAt(globalPoint);
    // Other menus and tooltips are not windows a menu is opened over.
    while (window && (qobject_cast<MenuPanel *>(window) || window->windowType() == Qt::ToolTip))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (window && window->isVisible())
        return window;
    return QApplication::activeWindow();
}

void PopupMenuService::show(const QPoint &globalPoint, const ContentBuilder &builder, bool fromKeyboard)
{
    // Runs before the reopen check below, so when one menu replaces another the dismissal it notes
    // is already recorded.
    dismiss();
    m_animationState = new MenuAnimationState(this);
    m_navigator = new PopupMenuNavigator(this);
    const bool animatesIn = !MenuDismissalClock::isWithinReopenWindow() && !fromKeyboard;

    QWidget *content = builder ? builder(m_navigator) : nullptr;
    auto *panel = new MenuPanel(content, MenuPanel::Chrome::popupMenu);
    if (content)
        PopupMenuNavigator::install(content, m_navigator);
    new MenuPresentationMotion(panel, QPointF(0, 0), animatesIn, m_animationState);
    const QSize size = panel->fittingSize();
    const QRect frame
        = PopupMenuPlacement::place(globalPoint, size, shadowPadding, PopupMenuPlacement::screenAreaFor(globalPoint));
    QWidget *parentWindow = windowAtPoint(globalPoint);
    panel->present(frame, parentWindow);
    m_panel = panel;

    QPointer<PopupMenuService> self = this;
    MenuEventMonitor::Handlers handlers;
    handlers.mousePress
        = [self](QWidget *receiver, QMouseEvent *event) { return self && self->handleOutsideClick(receiver, event); };
    handlers.keyPress = [self](QKeyEvent *event) { return self && self->handleKeyDown(event); };
    m_dismissMonitor = std::make_unique<MenuEventMonitor>(std::move(handlers));
    if (parentWindow)
        m_scrollLockMonitor = installScrollLockMonitor(parentWindow);
    m_resignActiveObserver
        = connect(qApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
              if (self && state != Qt::ApplicationActive)
                  self->dismiss();
          });
    Q_EMIT opened();
}

void PopupMenuService::dismiss()
{
    removeMonitors();
    if (!m_panel)
        return;
    QPointer<MenuPanel> panel = m_panel;
    QPointer<MenuAnimationState> state = m_animationState;
    // From here isOpen() is false, so a new menu can open while this panel is still animating out.
    m_panel = nullptr;
    m_animationState = nullptr;
    // Deletion is deferred because a row's action may dismiss the menu from inside the navigator's
    // own key handling.
    if (m_navigator)
        m_navigator->deleteLater();
    m_navigator = nullptr;
    MenuDismissalClock::noteDismissal();
    if (state) {
        // Set before setClosing(true), so the callback is in place however soon the animation
        // ends.
        state->onCloseAnimationComplete = [state, panel] { closePanel(state, panel); };
        state->setClosing(true);
        // Closes the panel after 150 ms even if the callback has not come. With the panel as
        // context, the timer is dropped when the panel is destroyed first.
        QTimer::singleShot(150, panel, [state, panel] { closePanel(state, panel); });
    } else {
        closePanel(nullptr, panel);
    }
    Q_EMIT dismissed();
}

void PopupMenuService::closePanel(MenuAnimationState *state, MenuPanel *panel)
{
    // The callback and the timer can both lead here for one menu. Clearing the callback stops a
    // further call from the animation, and a state that is already deleted arrives as null through
    // its QPointer.
    if (state) {
        state->onCloseAnimationComplete = nullptr;
        state->deleteLater();
    }
    if (panel)
        panel->closePanel();
}

void PopupMenuService::removeMonitors()
{
    m_dismissMonitor.reset();
    m_scrollLockMonitor.reset();
    if (m_resignActiveObserver) {
        disconnect(m_resignActiveObserver);
        m_resignActiveObserver = {};
    }
}

bool PopupMenuService::handleOutsideClick(QWidget *, QMouseEvent *event)
{
    // A right click opens another view's menu or nothing; only the left button closes this one.
    if (!m_panel || event->button() != Qt::LeftButton)
        return false;
    if (m_panel->ownsPoint(event->globalPosition().toPoint()))
        return false;
    QPointer<PopupMenuService> self = this;
    // dismiss() destroys the monitor that is calling this handler, so it waits until control is
    // back in the event loop.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->dismiss();
    });
    return true;
}

bool PopupMenuService::handleKeyDown(QKeyEvent *event)
{
    if (!m_panel)
        return false;
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    // Shift is not in the mask, so shifted keys still reach the navigator.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!m_navigator)
        return false;
    if (!m_navigator->handleKey(event->key(), event->modifiers()))
        return false;
    // A key the menu used counts as keyboard navigation, so focus rings are switched on if they
    // were hidden.
    if (FocusVisibilityService::isAvailable() && !FocusVisibilityService::shared().showsFocusRings())
        FocusVisibilityService::shared().setShowsFocusRings(true);
    return true;
}

} // namespace tessary
