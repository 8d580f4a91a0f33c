#pragma once

#include "core/ActivityType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tessary {

// One in-memory log line.
struct ActivityEntry
{
    QUuid id;
    QDateTime timestamp;
    // The category the line was logged under: an area ("Main UI") or a project's name.
    QString thread;
    // The message after masking, never cut.
    QString status;
    ActivityType type = ActivityType::info;
};

} // namespace tessary
