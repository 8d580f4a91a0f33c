/*
 * Turns each announcement request of the toast service into an accessibility alert. announce()
 * updates the label's text and description before it sends the alert, so a screen reader that
 * queries the label on the alert finds the new words.
 */
#include "ui/overlays/ToastAnnouncer.h"

#include <QAccessible>

namespace tessary {

ToastAnnouncer::ToastAnnouncer(ToastService &service, QWidget *window)
    : QLabel(window)
{
    setObjectName(QStringLiteral("toastAnnouncer"));
    setAccessibleName(tr("Notifications"));
    hide();
    connect(&service, &ToastService::announcementRequested, this, &ToastAnnouncer::announce);
}

void ToastAnnouncer::announce(const QString &text, ToastService::AnnouncementPriority priority)
{
    m_priority = priority;
    setText(text);
    setAccessibleDescription(priority == ToastService::AnnouncementPriority::high ? tr("Important") : QString());
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    ++m_alertsSent;
}

} // namespace tessary
