/*
 * Keeps each path in a function-local static, which is built once even when several threads make
 * the first call.
 */
#include "services/herd/SitesPaths.h"

#include <QDir>

namespace tessary {

QString defaultHerdSitesPath()
{
    static const QString value = QDir::homePath() + QStringLiteral("/Herd");
    return value;
}

QString defaultLocalSitesPath()
{
    static const QString value = QDir::homePath() + QStringLiteral("/Local Sites");
    return value;
}

} // namespace tessary
