#pragma once

#include "models/HerdProxy.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tessary {

// Reads a Valet folder (a host's support folder + "/config/valet"): its proxies, its links and its
// certificates. Nothing is written, no command is run, nothing is cached. A missing or unreadable item
// gives the neutral answer, and so does every read while "Herd Integration" is off. Any thread.
class HerdProxies
{
public:
    HerdProxies() = delete;

    // The proxies: each Nginx site file named "<site>.<tld>" whose site is not a link and whose text
    // holds a proxy_pass address, ordered by domain.
    static QList<HerdProxy> loadAll(const QString &valetFolder);
    // The names of the entries of "Sites", whatever they are.
    static QSet<QString> linkedSiteNames(const QString &valetFolder);
    // "Certificates/<domain>.crt" exists, the domain taken as it is.
    static bool certificateExists(const QString &domain, const QString &valetFolder);
    // The folder the domain's site link leads to, every link on the way resolved; nothing when the
    // site's entry is not a symbolic link.
    static std::optional<QString> linkedFolder(const QString &domain, const QString &valetFolder);
    // The site name of a domain: without its ".<tld>" ending when it has one.
    static QString siteName(const QString &domain, const QString &tld);
};

// The host's top-level domain: the "tld" text of "config.json" when it is a non-empty text, exactly as
// stored; "test" otherwise.
QString valetTLD(const QString &valetFolder);

// Laravel Herd's Valet folder, worked out once.
QString herdValetConfigPath();

} // namespace tessary
