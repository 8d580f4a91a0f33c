/*
 * Works out a host's proxies from its Valet folder: site files in Nginx, links in Sites,
 * certificates in Certificates and the domain ending in config.json. loadAll brings these
 * together, dropping site files that belong to links and those without a proxy target. The
 * functions offered to other code test the Herd Integration switch before they read a file; the
 * helpers at the top do not, so new callers must test it first. No folder contents are kept
 * between calls, so each call sees the disk as it is then.
 */
#include "services/herd/HerdProxies.h"

#include "core/TextScan.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrentMap>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessary {

namespace {

const QString defaultTLD = QStringLiteral("test");

// The names of a folder's entries, one level, without "." and ".."; empty when it cannot be listed.
std::vector<QByteArray> entryNames(const QString &folder)
{
    std::vector<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Other names that begin with a dot, such as ".x", are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

bool itemExists(const QByteArray &path)
{
    struct stat info;
    // stat follows links, so a link whose destination is gone counts as absent.
    return ::stat(path.constData(), &info) == 0;
}

// The whole file, or nothing when it cannot be opened or read.
std::optional<QByteArray> readBytes(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat info;
    // The size only saves reallocations. The loop below reads until the end of the file, so a size
    // that is 0 or out of date does no harm.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(qsizetype(info.st_size));
    char buffer[16384];
    bool failed = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal interrupted the read before any data came; the same read is tried again.
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        bytes.append(buffer, qsizetype(got));
    }
    ::close(fd);
    // What was read before the error is dropped, so callers never parse part of a file.
    if (failed)
        return std::nullopt;
    return bytes;
}

// A config that is missing, unreadable or not a JSON object gives "test", and so does a "tld" that
// is empty or no string. Callers can therefore always build an ending from the result.
QString readTLD(const QString &valetFolder)
{
    const std::optional<QByteArray> bytes = readBytes(QFile::encodeName(valetFolder + QStringLiteral("/config.json")));
    if (!bytes)
        return defaultTLD;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return defaultTLD;
    const QJsonValue tld = document.object().value(QStringLiteral("tld"));
    if (!tld.isString() || tld.toString().isEmpty())
        return defaultTLD;
    return tld.toString();
}

QSet<QString> readLinkedSiteNames(const QString &valetFolder)
{
    QSet<QString> names;
    // Each entry of Sites counts, real folders included; linkedFolder is the one that asks for a
    // symbolic link.
    for (const QByteArray &name : entryNames(valetFolder + QStringLiteral("/Sites")))
        names.insert(QFile::decodeName(name));
    return names;
}

bool certificateFileExists(const QString &domain, const QString &valetFolder)
{
    return itemExists(
        QFile::encodeName(valetFolder + QStringLiteral("/Certificates/") + domain + QStringLiteral(".crt")));
}

// One candidate site file and what reading it gave.
struct SiteFile
{
    QString domain;
    QByteArray path;
    std::optional<QUrl> target;
};

// May run on several pool threads at once, so it must touch nothing but its own file. target stays
// empty on each early return, and loadAll skips such files.
void readTarget(SiteFile &file)
{
    const std::optional<QByteArray> bytes = readBytes(file.path);
    // A file without the directive cannot give a proxy, so it need not be decoded at all.
    if (!bytes || !bytes->contains("proxy_pass"))
        return;
    const std::optional<QString> text = strictUtf8(*bytes);
    if (!text)
        return;
    file.target = HerdProxy::proxyTarget(*text);
}

// Below this many files one thread reads faster than handing the files out.
constexpr size_t parallelReadThreshold = 64;

} // namespace

QString valetTLD(const QString &valetFolder)
{
    // With the switch off the default is returned without opening config.json.
    if (!PermissionsService::isHerdIntegrationEnabled())
        return defaultTLD;
    return readTLD(valetFolder);
}

QString herdValetConfigPath()
{
    static const QString path = QDir::homePath() + QStringLiteral("/Library/Application Support/Herd/config/valet");
    return path;
}

QString HerdProxies::siteName(const QString &domain, const QString &tld)
{
    // The dot is part of the ending: with "test", "api.shop.test" becomes "api.shop", while
    // "mytest" and "shop.local" are returned unchanged.
    const QString ending = QLatin1Char('.') + tld;
    if (domain.endsWith(ending))
        return domain.chopped(ending.size());
    return domain;
}

QList<HerdProxy> HerdProxies::loadAll(const QString &valetFolder)
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        return {};
    const QString nginxFolder = valetFolder + QStringLiteral("/Nginx");
    std::vector<QByteArray> rawNames = entryNames(nginxFolder);
    if (rawNames.empty())
        return {};
    const QString tld = readTLD(valetFolder);
    const QSet<QString> links = readLinkedSiteNames(valetFolder);
    const QString ending = QLatin1Char('.') + tld;

    // Ordered by the canonically composed names, compared by code point (which UTF-8 bytes keep).
    struct Named
    {
        QByteArray key;
        QString name;
    };
    std::vector<Named> named;
    named.reserve(rawNames.size());
    for (const QByteArray &raw : rawNames) {
        QString name = QFile::decodeName(raw);
        // An accented letter can be stored as one code point or as a letter plus an accent;
        // composing gives both the same sort key. The name itself keeps its stored form, because
        // the file's path is built from it below.
        QString composed = name.normalized(QString::NormalizationForm_C);
        named.push_back({ composed.toUtf8(), std::move(name) });
    }
    std::sort(named.begin(), named.end(), [](const Named &a, const Named &b) { return a.key < b.key; });

    std::vector<SiteFile> files;
    files.reserve(named.size());
    const QByteArray folderBytes = QFile::encodeName(nginxFolder) + '/';
    for (const Named &entry : named) {
        if (!entry.name.endsWith(ending))
            continue;
        // With the ending "test", the file "shop.test" is passed over when Sites has an entry
        // "shop": that name is a linked site, not a proxy.
        if (links.contains(entry.name.chopped(ending.size())))
            continue;
        files.push_back({ entry.name, folderBytes + QFile::encodeName(entry.name), std::nullopt });
    }
    // 63 files are read in this thread, 64 go to the pool. blockingMap changes the elements in
    // place and returns when all are done, so the sorted order holds and no worker uses the list
    // afterwards.
    if (files.size() >= parallelReadThreshold)
        QtConcurrent::blockingMap(files, readTarget);
    else
        std::for_each(files.begin(), files.end(), readTarget);

    QList<HerdProxy> proxies;
    for (const SiteFile &file : files) {
        if (!file.target)
            continue;
        // The certificate is looked up only now, for files that turned out to be proxies.
        proxies.append({ file.domain, *file.target, certificateFileExists(file.domain, valetFolder) });
    }
    return proxies;
}

QSet<QString> HerdProxies::linkedSiteNames(const QString &valetFolder)
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        return {};
    return readLinkedSiteNames(valetFolder);
}

bool HerdProxies::certificateExists(const QString &domain, const QString &valetFolder)
{
    // With the switch off the answer is the same as for a missing certificate; callers cannot tell
    // the two apart.
    if (!PermissionsService::isHerdIntegrationEnabled())
        return false;
    return certificateFileExists(domain, valetFolder);
}

std::optional<QString> HerdProxies::linkedFolder(const QString &domain, const QString &valetFolder)
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        return std::nullopt;
    const QString site = siteName(domain, readTLD(valetFolder));
    const QFileInfo link(valetFolder + QStringLiteral("/Sites/") + site);
    // A real folder inside Sites is no link and gives nothing, as does a name that is not there.
    if (!link.isSymLink())
        return std::nullopt;
    // Follows a chain of links to its end, which lets the caller compare the result with a
    // project's own canonical folder.
    const QString resolved = link.canonicalFilePath();
    // A link whose destination is gone still names a folder; it is given as written, cleaned.
    if (resolved.isEmpty())
        return QDir::cleanPath(link.absoluteDir().absoluteFilePath(link.symLinkTarget()));
    return resolved;
}

} // namespace tessary
