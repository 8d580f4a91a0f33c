#pragma once

#include "models/LocalSite.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessary {

class UserDefaults;

// The sites of the Local app: one folder per site under its sites folder ("localSitesPath", by default
// "~/Local Sites"), each with its web root at "app/public". A scan is reused for 30 seconds. Logs under
// "LocalFlywheel". GUI thread.
class LocalFlywheelService
{
public:
    static constexpr double cacheTTL = 30.0;
    static constexpr const char *sitesPathKey = "localSitesPath";

    static LocalFlywheelService &shared();

    // `defaults` holds "localSitesPath"; the standard settings when not given.
    explicit LocalFlywheelService(UserDefaults *defaults = nullptr);

    // The Local app is at its application path.
    static bool isLocalInstalled();

    QString defaultSitesPath() const { return m_defaultSitesPath; }
    // The Local app's support folder.
    QString configPath() const { return m_configPath; }
    // The setting when it holds a text, else the default folder.
    QString sitesPath() const;
    // The sites folder's entries that have an "app/public" folder, in listing order; a missing or
    // unlistable folder gives an empty list (and keeps the previous scan).
    QList<LocalSite> scanSites();

    // The clock of the scan cache; tests move it.
    void setClock(std::function<QDateTime()> clock);

private:
    UserDefaults *m_defaults;
    QString m_defaultSitesPath;
    QString m_configPath;
    std::optional<QList<LocalSite>> m_cachedSites;
    std::optional<QDateTime> m_cacheTimestamp;
    std::function<QDateTime()> m_clock;
};

} // namespace tessary
