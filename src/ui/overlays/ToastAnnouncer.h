#pragma once

#include "services/toasts/ToastService.h"

#include <QLabel>

namespace tessary {

// Reads new notices out: a hidden label in the window that takes each announcement's text and sends
// an accessibility alert for it (urgent ones are marked so in the label's description).
class ToastAnnouncer : public QLabel
{
    Q_OBJECT

public:
    ToastAnnouncer(ToastService &service, QWidget *window);

    QString lastAnnouncement() const { return text(); }
    ToastService::AnnouncementPriority lastPriority() const { return m_priority; }
    int alertsSent() const { return m_alertsSent; }

private:
    void announce(const QString &text, ToastService::AnnouncementPriority priority);

    ToastService::AnnouncementPriority m_priority = ToastService::AnnouncementPriority::medium;
    int m_alertsSent = 0;
};

} // namespace tessary
