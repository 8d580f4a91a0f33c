#pragma once

#include "models/ValetHost.h"
#include "models/ValetSite.h"
#include "platform/ApplicationLocator.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// What a Valet-style host keeps on disk: whether it is installed, where its application is, and, in
// its Valet folder, its configuration, sites and certificates. Every call reads afresh and never
// fails; what cannot be read counts as absent. The Valet folder is read only while "Herd Integration"
// is on; with it off the readers give their empty answers. Any thread.
class ValetHostFiles
{
public:
    ValetHostFiles() = delete;

    // Laravel Herd: something exists at its application path. Another host: its tool is an
    // executable file.
    static bool isInstalled(const ValetHost &host);
    // Where the host's application can be started from on this computer: the desktop's entry for its
    // identifier; nothing when there is none.
    static std::optional<ApplicationLocator::Location> application(const ValetHost &host);

    // "config.json" of the Valet folder as a JSON object.
    static std::optional<QJsonObject> readValetConfig(const ValetHost &host);
    // The linked sites (entries of "Sites", links resolved) and then the folders of each parked path
    // that no link already names; sorted by name as a file manager sorts (digits by value).
    static QList<ValetSite> valetSites(const ValetHost &host);
    // The site's certificate "<name>.<tld>.crt" exists.
    static bool isSiteSecured(const ValetHost &host, const QString &siteName);
    // The host's global PHP version, "php@8.3" read as "8.3".
    static std::optional<QString> valetPHPVersion(const ValetHost &host);
};

} // namespace tessary
