/*
 * Finds the Local app's sites by looking for a web root inside each entry of the sites folder.
 * scanSites() first tries the cached list, then takes the folder from sitesPath(), lists it with
 * listFolder() and keeps the entries that qualify. Only a completed scan writes the cache and its
 * time, so after a missing or unlistable folder the next call tries the disk again.
 */
#include "services/herd/LocalFlywheelService.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "services/herd/SitesPaths.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace tessary {

namespace {

const QString category = QStringLiteral("LocalFlywheel");

// The entries of a folder in the order the file system lists them, hidden ones included; the
// system's description of the failure when it cannot be listed.
std::expected<QStringList, QString> listFolder(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Only the folder's references to itself and its parent are dropped; scanSites() sorts out
        // the rest by their web root.
        if (name == "." || name == "..")
            continue;
        names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    return names;
}

} // namespace

LocalFlywheelService &LocalFlywheelService::shared()
{
    return SharedInstance<LocalFlywheelService>::get();
}

LocalFlywheelService::LocalFlywheelService(UserDefaults *defaults)
    : m_defaults(defaults ? defaults : &UserDefaults::standard())
    , m_defaultSitesPath(defaultLocalSitesPath())
    , m_configPath(QDir::homePath() + QStringLiteral("/Library/Application Support/Local"))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{ }

// The function must not be empty: scanSites() calls it without a test, and calling an empty
// std::function throws.
void LocalFlywheelService::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

bool LocalFlywheelService::isLocalInstalled()
{
    const bool installed = QFileInfo::exists(QStringLiteral("/Applications/Local.app"));
    Log::debug(
        category, QStringLiteral("Local installed: ") + (installed ? QStringLiteral("true") : QStringLiteral("false")));
    return installed;
}

QString LocalFlywheelService::sitesPath() const
{
    const std::optional<QString> stored = m_defaults->string(QString::fromLatin1(sitesPathKey));
    return stored && !stored->isEmpty() ? *stored : m_defaultSitesPath;
}

QList<LocalSite> LocalFlywheelService::scanSites()
{
    // The limit is 30.0 * 1000 = 30000 milliseconds: a scan 29999 ms old is reused, one 30000 ms
    // old is made again.
    const QDateTime now = m_clock();
    if (m_cachedSites && m_cacheTimestamp && m_cacheTimestamp->msecsTo(now) < qint64(cacheTTL * 1000))
        return *m_cachedSites;

    const QString folder = sitesPath();
    if (!QFileInfo::exists(folder)) {
        Log::debug(category, QStringLiteral("Local Sites directory not found at ") + folder);
        return {};
    }
    Log::debug(category, QStringLiteral("Scanning Local Sites at ") + folder);
    const std::expected<QStringList, QString> entries = listFolder(folder);
    if (!entries) {
        Log::error(category, QStringLiteral("Failed to scan Local Sites: ") + entries.error());
        return {};
    }
    QList<LocalSite> sites;
    for (const QString &name : *entries) {
        const QString path = folder + QLatin1Char('/') + name;
        const QString publicPath = path + QStringLiteral("/app/public");
        // isDir() follows links, so a linked web root counts too; plain files and folders without
        // one are passed over.
        if (!QFileInfo(publicPath).isDir())
            continue;
        // The last field only records whether wp-config.php exists; a site without it is still
        // listed.
        sites.append({ name, path, publicPath, QFileInfo::exists(publicPath + QStringLiteral("/wp-config.php")) });
    }
    m_cachedSites = sites;
    // The clock is read again so that the age counts from the end of the scan, and a slow scan
    // does not use up its own cache time.
    m_cacheTimestamp = m_clock();
    Log::success(category, QStringLiteral("Found %1 Local sites").arg(sites.size()));
    return sites;
}

} // namespace tessary
