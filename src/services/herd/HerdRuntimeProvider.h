#pragma once

#include "services/runtime/RuntimeProvider.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace tessary {

class DevServerSource;
class HerdService;
class ProjectRunStateStore;

// The runtime of projects served by a Valet-style host (Laravel Herd or Ferncastle), which serves its
// sites by itself: this provider starts and stops nothing. It hands per-site PHP and Node versions to
// the host, says whether the host can be used, and counts a project as running while a dev server
// listens in its folder. Its logs are the tail of the project's dev-server log. GUI thread.
class HerdRuntimeProvider final : public RuntimeProvider
{
public:
    // At most this much of a dev-server log is read.
    static constexpr qint64 logTailBytes = 200000;

    // `devServers` may be null while no dev-server engine is installed: the status refresh then
    // leaves states alone and the logs are empty.
    HerdRuntimeProvider(HerdService &herd, ProjectRunStateStore &runStates, DevServerSource *devServers);

    HerdService &herd() const { return m_herd; }

    QString id() const override;
    QString displayName() const override;
    // False while Herd Integration is off; otherwise whether the host is installed.
    bool isAvailable() const override;
    bool isInstalled() const override;
    QStringList siteNames() const override;
    QCoro::Task<bool> setPhpVersion(const QString &site, const QString &phpVersion) override;
    QCoro::Task<bool> removePhpIsolation(const QString &site) override;
    QCoro::Task<bool> setNodeVersion(const QString &site, const QString &nodeVersion) override;
    bool managesLifecycle() const override { return false; }
    bool tracksRunState() const override { return true; }
    // The host serves its sites itself: nothing is done.
    QCoro::Task<bool> start(Project &project) override;
    QCoro::Task<bool> stop(Project &project) override;
    QCoro::Task<bool> restart(Project &project) override;
    ProjectRunState runState(const Project &) const override { return ProjectRunState::stopped; }
    // starting or running while the project's dev server is in the slot; otherwise running when a
    // process in the project folder (or its git folder) listens on a dev-server port. Overwrites any
    // earlier state.
    QCoro::Task<void> refreshStatus(Project &project) override;
    QCoro::Task<QString> logs(const Project &project) override;

    // Whether a process's working folder lies in the project folder: equal to it or inside it, one
    // trailing slash of the project folder ignored.
    static bool folderMatches(const QString &workingFolder, const QString &projectFolder);
    // For each port, the working folders of the processes listening on it.
    static QHash<int, QStringList> foldersByPort(const QHash<QString, QSet<int>> &portsByFolder);
    // Whether a listener on one of the ports works in one of the folders.
    static bool runsIn(
        const QHash<int, QStringList> &foldersByPort, const QStringList &folders, const QSet<int> &ports);
    // The last `logTailBytes` of the file at most, decoded as UTF-8 (bad sequences replaced), escape
    // sequences removed; empty when it cannot be read.
    static QString readLogTail(const QString &path);

private:
    HerdService &m_herd;
    ProjectRunStateStore &m_runStates;
    DevServerSource *m_devServers;
    // The last inspection and its index by port: one inspection serves every project of a status
    // pass, so it is indexed once rather than searched once per project.
    QHash<QString, QSet<int>> m_inspection;
    QHash<int, QStringList> m_foldersByPort;
};

} // namespace tessary
