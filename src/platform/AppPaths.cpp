#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tessary {

QString AppPaths::userDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppPaths::dataFolder()
{
    const QString folder = userDataLocation() + QStringLiteral("/Tessary");
    ensurePrivateFolder(folder);
    return folder;
}

QString AppPaths::configFolder()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tessary");
    QDir().mkpath(folder);
    return folder;
}

QString AppPaths::dataPath(const QString &relative)
{
    return dataFolder() + QLatin1Char('/') + relative;
}

bool AppPaths::ensurePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace tessary
