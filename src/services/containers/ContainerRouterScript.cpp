/*
 * Copies the router script from the program's resources to a folder on disk, replacing the old
 * copy only once the new one is complete.
 */
#include "services/containers/ContainerRouterScript.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tessary {

QByteArray ContainerRouterScript::text()
{
    QFile resource(QStringLiteral(":/container/router.php"));
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

QString ContainerRouterScript::defaultFolder()
{
    return AppPaths::dataFolder() + QStringLiteral("/Container");
}

std::optional<QString> ContainerRouterScript::write(const QString &folder)
{
    const QByteArray script = text();
    // An unreadable resource arrives here as empty bytes, and giving up now keeps an earlier
    // script from being replaced by an empty one.
    if (script.isEmpty() || folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    // A short write counts as a failure; returning without commit() drops the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return std::nullopt;
    // The container reads it under whatever user it runs as.
    file.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!file.commit())
        return std::nullopt;
    return path;
}

} // namespace tessary
