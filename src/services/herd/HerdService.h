#pragma once

#include "models/HerdConfig.h"
#include "models/ValetHost.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tessary {

// The one place that talks to a Valet-style host: it reads the host's configuration (Laravel Herd's
// file kept for 30 seconds) and drives the host's command-line tool in a login shell whose PATH starts
// with the host's bin folder. One instance per host, reached through forHost(). Reports through the log
// under "Herd Sync" and answers with a flag, a list or an optional record; never throws.
//
// Every host command, and every read of the host's files, needs "Herd Integration": with it off the
// reads give nothing and no command runs. Values put into a command line are single-quoted.
//
// GUI thread, except runCommand() and unlinkSite(), which block whatever thread calls them.
class HerdService : public QObject
{
    Q_OBJECT

public:
    static constexpr double configCacheTTL = 30.0;
    static constexpr const char *logCategory = "Herd Sync";

    explicit HerdService(const ValetHost &host, QObject *parent = nullptr);

    // The services of the composition root: Laravel Herd's, Ferncastle's, and the one for a host
    // (Ferncastle's when the host equals it in every field, Laravel Herd's for any other).
    static HerdService &herd();
    static HerdService &ferncastle();
    static HerdService &forHost(const ValetHost &host);

    const ValetHost &host() const { return m_host; }
    // Laravel Herd's configuration file; the same path for both hosts, read only for Laravel Herd.
    QString configPath() const { return m_configPath; }

    // Laravel Herd: the "name" of each site of its configuration file, read loosely (a site without a
    // text name is skipped), in file order. Another host: its sites' names.
    QStringList siteNames() const;
    // Laravel Herd: its configuration file decoded, served from the cache for 30 seconds; an unreadable
    // or undecodable file gives nothing (never the older record) and one log line per run of failures.
    // Another host: built from its sites and global PHP version.
    std::optional<HerdConfig> loadConfig();

    // "<tool> start"; false without a word while Herd Integration is off.
    QCoro::Task<bool> startServices();
    // Starts the host's application; the outcome is logged.
    void openApp();

    // Give a site its own PHP or Node version, or take the PHP isolation away; logged before and after.
    QCoro::Task<bool> setPhpVersion(const QString &site, const QString &phpVersion);
    QCoro::Task<bool> removePhpIsolation(const QString &site);
    QCoro::Task<bool> setNodeVersion(const QString &site, const QString &nodeVersion);

    // "<tool> unsecure <name>" (its outcome ignored), then "<tool> unlink <name>", inside the project
    // folder when one is given and exists. Blocks until done; any thread.
    bool unlinkSite(const QString &name, const std::optional<QString> &projectFolder) const;
    // "<tool> secure <name>".
    QCoro::Task<bool> secure(const QString &name);
    // "<tool> proxy <domain> <target>", with "--secure" when asked: creates the domain's proxy or
    // re-points it.
    QCoro::Task<bool> proxySite(const QString &domain, const QUrl &target, bool secure);
    // "<tool> unlink <name>".
    QCoro::Task<bool> unlink(const QString &name);

    // Runs the line in a login shell ("/bin/zsh -l -c") with standard input from /dev/null and all
    // output discarded, PATH led by the host's bin folder, "/usr/local/bin" and "/opt/homebrew/bin";
    // true when it started and exited with status 0. No time limit. Blocks; any thread.
    bool runCommand(const QString &commandLine) const;

    // The clock of the configuration cache; tests move it.
    void setClock(std::function<QDateTime()> clock);

private:
    QCoro::Task<bool> runInBackground(QString commandLine) const;
    QCoro::Task<bool> isolate(QString commandLine, QString before, QString succeeded, QString failed);

    ValetHost m_host;
    QString m_configPath;
    std::optional<HerdConfig> m_cachedConfig;
    std::optional<QDateTime> m_configLastModified;
    bool m_hasLoggedConfigError = false;
    std::function<QDateTime()> m_clock;
};

} // namespace tessary
