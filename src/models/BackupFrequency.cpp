/*
 * Gives each backup frequency its translated name and a short explanation; both are looked up at
 * the time of the call, so they follow the translators installed then.
 */
#include "models/BackupFrequency.h"

#include <QCoreApplication>

namespace tessary {

QString title(BackupFrequency frequency)
{
    switch (frequency) {
    case BackupFrequency::hourly:
        return QCoreApplication::translate("BackupFrequency", "Hourly");
    case BackupFrequency::daily:
        return QCoreApplication::translate("BackupFrequency", "Daily");
    case BackupFrequency::weekly:
        return QCoreApplication::translate("BackupFrequency", "Weekly");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new frequency has no text here.
    return {};
}

QString subtitle(BackupFrequency frequency)
{
    switch (frequency) {
    case BackupFrequency::hourly:
        return QCoreApplication::translate("BackupFrequency", "Every hour");
    case BackupFrequency::daily:
        return QCoreApplication::translate("BackupFrequency", "Once a day");
    case BackupFrequency::weekly:
        return QCoreApplication::translate("BackupFrequency", "Pick days");
    }
    return {};
}

} // namespace tessary
