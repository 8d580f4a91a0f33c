/*
 * Turns the progress record of a build into JSON and keeps it as one file in the project folder.
 * write() replaces the whole file each time and remove() deletes it; both get the path from
 * filePath(), so they always mean the same file.
 */
#include "services/creation/history/BuildStateFile.h"

#include "core/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace tessary {

QString BuildStateFile::filePath(const QString &projectFolder)
{
    return QDir(projectFolder).filePath(fileName);
}

QJsonObject BuildStateFile::toJson() const
{
    // A blank project has no stack, and its "stackId" is written as an empty string so that the
    // key is always present.
    return QJsonObject {
        { QStringLiteral("projectName"), projectName },
        { QStringLiteral("stackId"), stackId ? uuidText(*stackId) : QString() },
        { QStringLiteral("stackName"), stackName },
        { QStringLiteral("totalSteps"), totalSteps },
        { QStringLiteral("lastCompletedStep"), lastCompletedStep },
        { QStringLiteral("status"), rawValue(status) },
        { QStringLiteral("timestamp"), timestamp.toUTC().toString(Qt::ISODate) },
    };
}

std::expected<void, QString> BuildStateFile::write(const QString &projectFolder) const
{
    const QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
    // A plain write: the file is a record of progress, and the commit that follows takes whatever
    // it holds.
    QFile file(filePath(projectFolder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::unexpected(file.errorString());
    if (file.write(bytes) != bytes.size())
        return std::unexpected(file.errorString());
    // QFile buffers writes, so an error such as a full disk may show up only here.
    if (!file.flush())
        return std::unexpected(file.errorString());
    return {};
}

bool BuildStateFile::remove(const QString &projectFolder)
{
    const QString path = filePath(projectFolder);
    // QFile::remove also returns false when there was nothing to delete; the second test turns
    // that case into success.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace tessary
