/*
 * Tracks whether the user works by keyboard or pointer, and turns Return into Space for a
 * registered focused control. An application event filter passes mouse presses and keys to
 * handleKeyEvent, whose result tells Qt whether to drop the event. Focus rings fill the set of
 * control ids and listen for showsFocusRingsChanged. Return takes its own path: redirectReturn
 * asks canRedirect on the first press and keeps the answer for the repeats and the release.
 */
#include "ui/tokens/FocusVisibilityService.h"

#include "core/SharedInstance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tessary {

const char *FocusVisibilityService::controlIdProperty = "tessaryFocusRingId";

// Hands every mouse-down and key event of the application to the service, which may consume it.
class FocusVisibilityService::EventMonitor : public QObject
{
public:
    explicit EventMonitor(FocusVisibilityService &service)
        : m_service(&service)
    {
        qApp->installEventFilter(this);
    }
    ~EventMonitor() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return m_service && m_service->handleKeyEvent(watched, event);
        default:
            return false;
        }
    }

private:
    QPointer<FocusVisibilityService> m_service;
};

FocusVisibilityService::FocusVisibilityService(QObject *parent)
    : QObject(parent)
{ }

FocusVisibilityService::~FocusVisibilityService() = default;

FocusVisibilityService &FocusVisibilityService::shared()
{
    return SharedInstance<FocusVisibilityService>::get();
}

bool FocusVisibilityService::isAvailable()
{
    return SharedInstance<FocusVisibilityService>::isInstalled();
}

void FocusVisibilityService::setShowsFocusRings(bool shows)
{
    // Signals only a real change, so typing a run of keys refreshes the rings once, not once per
    // key.
    if (shows == m_showsFocusRings)
        return;
    m_showsFocusRings = shows;
    Q_EMIT showsFocusRingsChanged(shows);
}

void FocusVisibilityService::installEventMonitor()
{
    // The filter attaches to qApp, so without an application nothing is created and a later call
    // can still succeed.
    if (!m_eventMonitor && qApp)
        m_eventMonitor = std::make_unique<EventMonitor>(*this);
}

bool FocusVisibilityService::handleKeyEvent(QObject *receiver, QEvent *event)
{
    Q_UNUSED(receiver);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setShowsFocusRings(false);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts do not count as working with the keyboard; Shift does (Shift-Tab).
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return redirectReturn(key);
        // Only presses count: a key held during a mouse click would otherwise bring the rings back
        // on its release.
        if (event->type() == QEvent::KeyPress)
            setShowsFocusRings(true);
        return false;
    }
    default:
        return false;
    }
}

bool FocusVisibilityService::canRedirect(QWidget *focus) const
{
    if (!m_showsFocusRings || m_focusedControls.isEmpty() || !focus)
        return false;
    // Only a control whose ring is registered, the counterpart of the focused key-view proxy.
    const QUuid id = focus->property(controlIdProperty).toUuid();
    // A widget without the property yields a null id and is turned away here.
    if (id.isNull() || !m_focusedControls.contains(id))
        return false;
    // A popup or panel in front takes Return for itself.
    if (QApplication::activePopupWidget())
        return false;
    const QWidget *window = focus->window();
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || top->parentWidget() == nullptr)
            continue;
        // Qt::Tool spans several bits, some shared with Popup and Dialog, so the whole mask is
        // compared; a plain dialog does not match.
        if (top->parentWidget()->window() == window && (top->windowFlags() & Qt::Tool) == Qt::Tool)
            return false;
    }
    return true;
}

bool FocusVisibilityService::redirectReturn(QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // Decided once per key stroke. Repeats and the release follow this answer even if focus or
    // windows change meanwhile, so a redirected press is not followed by a plain Return release.
    if (event->type() == QEvent::KeyPress && !event->isAutoRepeat())
        m_isRedirectingReturn = canRedirect(focus);
    if (!m_isRedirectingReturn)
        return false;
    // Cleared before the focus check, so the redirect ends with the stroke even when no widget has
    // focus any more.
    if (event->type() == QEvent::KeyRelease)
        m_isRedirectingReturn = false;
    if (!focus)
        return false;
    // Type, modifiers and the repeat flag carry over, so the control can tell press, repeat and
    // release apart as with a real Space.
    QKeyEvent space(event->type(), Qt::Key_Space, event->modifiers(), event->nativeScanCode(),
        event->nativeVirtualKey(), event->nativeModifiers(), QStringLiteral(" "), event->isAutoRepeat(), 1,
        event->device());
    space.setTimestamp(event->timestamp());
    // This event passes the application filter as well; being Space, it is let through and not
    // redirected again.
    QCoreApplication::sendEvent(focus, &space);
    return true;
}

} // namespace tessary
