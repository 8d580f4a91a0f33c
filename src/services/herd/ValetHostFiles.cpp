/*
 * Answers questions about a Valet-style host from the files on disk: whether it is installed,
 * which sites it has, which of them have a certificate and which PHP version is configured.
 * valetSites() does the most: it merges the entries of the sites folder with the subfolders of the
 * parked paths in the config file, looks for each site's certificate and sorts the result. Looking
 * up sites, certificates or the config needs the Herd integration permission and gives an empty
 * answer without it; isInstalled() and application() do not ask for it.
 */
#include "services/herd/ValetHostFiles.h"

#include "models/NodeVersion.h"
#include "services/herd/HerdProxies.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace tessary {

namespace {

// Entry names of a folder, hidden ones left out; empty when it cannot be listed.
QStringList visibleEntries(const QString &folder)
{
    // The System flag makes QDir list broken links too, which valetSites() still wants to see. The
    // filter then drops the names that start with a dot.
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)
        .filter(QRegularExpression(QStringLiteral("^[^.]")));
}

std::optional<QJsonObject> readConfigFile(const ValetHost &host)
{
    QFile file(host.valetConfigFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that is not valid JSON gives a null document, so it ends here too, as does a file whose
    // top level is an array.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

bool ValetHostFiles::isInstalled(const ValetHost &host)
{
    // Herd counts as installed when its application path exists, any other host when its command
    // line tool is an executable file.
    if (host.isHerd())
        return host.defaultAppPath && !host.defaultAppPath->isEmpty() && QFileInfo::exists(*host.defaultAppPath);
    const QFileInfo tool(host.toolPath());
    return tool.isFile() && tool.isExecutable();
}

std::optional<ApplicationLocator::Location> ValetHostFiles::application(const ValetHost &host)
{
    return ApplicationLocator::locate(host.appBundleIdentifier);
}

std::optional<QJsonObject> ValetHostFiles::readValetConfig(const ValetHost &host)
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        return std::nullopt;
    return readConfigFile(host);
}

QList<ValetSite> ValetHostFiles::valetSites(const ValetHost &host)
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        return {};
    // Keyed by site name, so a name appears once however many folders offer it.
    QMap<QString, QString> folders;
    const QString sitesFolder = host.sitesFolder();
    for (const QString &name : visibleEntries(sitesFolder)) {
        const QString entry = sitesFolder + QLatin1Char('/') + name;
        const QString resolved = QFileInfo(entry).canonicalFilePath();
        // canonicalFilePath() is empty when the target of a link does not exist; the site then
        // stays listed under the path of the link itself.
        folders.insert(name, resolved.isEmpty() ? QDir::cleanPath(entry) : resolved);
    }

    QStringList parkedPaths;
    if (const std::optional<QJsonObject> config = readConfigFile(host)) {
        const QJsonValue paths = config->value(QStringLiteral("paths"));
        const QJsonArray list = paths.toArray();
        // One entry that is not a text discards the whole list: ["/a", 5] parks nothing, not just
        // "/a".
        const bool allTexts = paths.isArray()
            && std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); });
        if (allTexts)
            for (const QJsonValue &path : list)
                parkedPaths.append(path.toString());
    }
    for (const QString &parked : std::as_const(parkedPaths)) {
        // The entries of this folder are already in the map, so listing it again could add
        // nothing.
        if (parked == sitesFolder)
            continue;
        for (const QString &name : visibleEntries(parked)) {
            const QString folder = parked + QLatin1Char('/') + name;
            // A link in Sites wins over a parked folder of the same name, and an earlier parked path
            // over a later one.
            if (!folders.contains(name) && QFileInfo(folder).isDir())
                folders.insert(name, folder);
        }
    }

    const QString tld = valetTLD(host.valetFolder());
    QList<ValetSite> sites;
    sites.reserve(folders.size());
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        // Site "blog" under "test" is looked up as "blog.test.crt"; only the file's existence
        // counts, its content is not read.
        const QString certificate
            = host.certificatesFolder() + QLatin1Char('/') + it.key() + QLatin1Char('.') + tld + QStringLiteral(".crt");
        sites.append({ it.key(), it.value(), QFileInfo::exists(certificate) });
    }
    // As a file manager sorts: letter case aside, runs of digits by value.
    std::stable_sort(sites.begin(), sites.end(), [](const ValetSite &a, const ValetSite &b) {
        // "site2" comes before "site10". "Blog" and "blog" are equal here, and the stable sort
        // keeps them in the order of the map, capitals first.
        return compareNumericText(a.name.toLower(), b.name.toLower()) < 0;
    });
    return sites;
}

bool ValetHostFiles::isSiteSecured(const ValetHost &host, const QString &siteName)
{
    if (!PermissionsService::isHerdIntegrationEnabled())
        return false;
    const QString tld = valetTLD(host.valetFolder());
    // The file name must be built as in valetSites(), or the two would disagree about the same
    // site.
    return QFileInfo::exists(
        host.certificatesFolder() + QLatin1Char('/') + siteName + QLatin1Char('.') + tld + QStringLiteral(".crt"));
}

std::optional<QString> ValetHostFiles::valetPHPVersion(const ValetHost &host)
{
    const std::optional<QJsonObject> config = readValetConfig(host);
    if (!config)
        return std::nullopt;
    const QJsonValue php = config->value(QStringLiteral("php"));
    if (!php.isString() || php.toString().isEmpty())
        return std::nullopt;
    QString version = php.toString();
    if (version.startsWith(QStringLiteral("php@")))
        version.remove(0, 4);
    return version;
}

} // namespace tessary
