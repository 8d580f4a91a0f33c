#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace tessary {

// How often scheduled backups of a project run; stored by its lower-case raw text.
enum class BackupFrequency { hourly, daily, weekly };

constexpr auto rawValueTable(BackupFrequency)
{
    return std::to_array<RawValuePair<BackupFrequency>>({
        { BackupFrequency::hourly, "hourly" },
        { BackupFrequency::daily, "daily" },
        { BackupFrequency::weekly, "weekly" },
    });
}

// "Hourly", "Daily", "Weekly", in the user's language.
QString title(BackupFrequency frequency);
// "Every hour", "Once a day", "Pick days", in the user's language.
QString subtitle(BackupFrequency frequency);

} // namespace tessary
