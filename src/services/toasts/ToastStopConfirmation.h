#pragma once

#include <QCoreApplication>
#include <QString>

namespace tessary {

// What the stop confirmation of a running toast says, in the words of the operation it stops (a sync
// asks "Stop sync?"). The poster gives it with the cancel handler.
struct ToastStopConfirmation
{
    QString title = QCoreApplication::translate("ToastNotification", "Stop this operation?");
    QString message
        = QCoreApplication::translate("ToastNotification", "It stops at the next safe step. Work already done stays.");
    QString stopLabel = QCoreApplication::translate("ToastNotification", "Stop");
    QString keepLabel = QCoreApplication::translate("ToastNotification", "Keep going");

    bool operator==(const ToastStopConfirmation &) const = default;
};

} // namespace tessary
