#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tessary {

// One copy of the application store found in the copies folder.
struct BackupInfo
{
    // New on every listing; not stable between listings.
    QUuid id;
    // The copy's main file.
    QString url;
    // The time in the file name, else the file's creation date.
    QDateTime date;
    // Bytes of the main file alone; 0 when it cannot be read.
    qint64 fileSize = 0;
    // For example "backup_2025-01-31_09-15-00.store".
    QString fileName;
};

} // namespace tessary
