/*
 * Turns application-wide input into one flag that says whether hints show. Nothing is watched
 * until startMonitoring() installs the event filter; from then on the filter and the application
 * state feed setShowingHints(). Events are only observed and go on to their receivers.
 */
#include "ui/components/ShortcutHintService.h"

#include "core/SharedInstance.h"

#include <QApplication>
#include <QKeyEvent>

namespace tessary {

ShortcutHintService::ShortcutHintService(QObject *parent)
    : QObject(parent)
{ }

ShortcutHintService &ShortcutHintService::shared()
{
    return SharedInstance<ShortcutHintService>::get();
}

bool ShortcutHintService::isAvailable()
{
    return SharedInstance<ShortcutHintService>::isInstalled();
}

void ShortcutHintService::setShowingHints(bool showing)
{
    // Repeated Alt presses from a held key end here, so listeners hear only real changes.
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT isShowingHintsChanged(showing);
}

void ShortcutHintService::startMonitoring()
{
    // A second call must not connect the state handler again.
    if (m_monitoring)
        return;
    m_monitoring = true;
    qApp->installEventFilter(this);
    // After a switch to another application the release of Alt may never arrive here, which would
    // leave the hints on.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            setShowingHints(false);
    });
}

bool ShortcutHintService::eventFilter(QObject *watched, QEvent *event)
{
    // Every event reaches the filter once per receiver; only window-level deliveries count.
    if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Masking out Alt itself leaves the other modifiers: Alt alone shows the hints, Ctrl+Alt
        // hides them.
        setShowingHints(key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier);
        break;
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt)
            setShowingHints(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        setShowingHints(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
