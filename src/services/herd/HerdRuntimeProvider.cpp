/*
 * Puts a Valet-style host behind the runtime interface, handing site names and version changes to
 * m_herd. The one involved path is refreshStatus(): the project holding the dev-server slot gets
 * its state from that slot, and another is judged by which processes listen on dev-server ports
 * from inside its folders. The listening ports arrive by folder, are turned round into an index by
 * port, and runsIn() and folderMatches() search that index. The result goes into m_runStates, not
 * into the project.
 */
#include "services/herd/HerdRuntimeProvider.h"

#include "core/StripAnsi.h"
#include "models/Project.h"
#include "services/herd/DevServerSource.h"
#include "services/herd/HerdService.h"
#include "services/herd/ValetHostFiles.h"
#include "services/projects/ProjectIcon.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/shell/PermissionsService.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessary {

HerdRuntimeProvider::HerdRuntimeProvider(
    HerdService &herd, ProjectRunStateStore &runStates, DevServerSource *devServers)
    : m_herd(herd)
    , m_runStates(runStates)
    , m_devServers(devServers)
{ }

QString HerdRuntimeProvider::id() const
{
    return m_herd.host().runtimeId;
}

QString HerdRuntimeProvider::displayName() const
{
    return m_herd.host().displayName;
}

bool HerdRuntimeProvider::isAvailable() const
{
    // The permission is tested first, so the host's files are not looked at while it is off.
    return PermissionsService::isHerdIntegrationEnabled() && ValetHostFiles::isInstalled(m_herd.host());
}

bool HerdRuntimeProvider::isInstalled() const
{
    return isAvailable();
}

QStringList HerdRuntimeProvider::siteNames() const
{
    return m_herd.siteNames();
}

QCoro::Task<bool> HerdRuntimeProvider::setPhpVersion(const QString &site, const QString &phpVersion)
{
    co_return co_await m_herd.setPhpVersion(site, phpVersion);
}

QCoro::Task<bool> HerdRuntimeProvider::removePhpIsolation(const QString &site)
{
    co_return co_await m_herd.removePhpIsolation(site);
}

QCoro::Task<bool> HerdRuntimeProvider::setNodeVersion(const QString &site, const QString &nodeVersion)
{
    co_return co_await m_herd.setNodeVersion(site, nodeVersion);
}

QCoro::Task<bool> HerdRuntimeProvider::start(Project &)
{
    co_return false;
}

QCoro::Task<bool> HerdRuntimeProvider::stop(Project &)
{
    co_return false;
}

QCoro::Task<bool> HerdRuntimeProvider::restart(Project &)
{
    co_return false;
}

bool HerdRuntimeProvider::folderMatches(const QString &workingFolder, const QString &projectFolder)
{
    // The view points into projectFolder and copies nothing. A bare "/" becomes empty, which every
    // absolute path then matches.
    const QStringView folder
        = projectFolder.endsWith(QLatin1Char('/')) ? QStringView(projectFolder).chopped(1) : QStringView(projectFolder);
    if (workingFolder == folder)
        return true;
    // The character after the prefix must be a slash: for "/code/app", "/code/app/public" has one
    // at index 9 and matches, while "/code/app2" has a "2" there and does not.
    return workingFolder.size() > folder.size() && workingFolder.startsWith(folder)
        && workingFolder.at(folder.size()) == QLatin1Char('/');
}

QHash<int, QStringList> HerdRuntimeProvider::foldersByPort(const QHash<QString, QSet<int>> &portsByFolder)
{
    QHash<int, QStringList> index;
    // {"/a": {3000, 5173}, "/b": {5173}} becomes 3000 to "/a" and 5173 to both, the two in no
    // fixed order.
    for (auto it = portsByFolder.cbegin(); it != portsByFolder.cend(); ++it)
        for (const int port : it.value())
            index[port].append(it.key());
    return index;
}

bool HerdRuntimeProvider::runsIn(
    const QHash<int, QStringList> &foldersByPort, const QStringList &folders, const QSet<int> &ports)
{
    for (const int port : ports) {
        const auto listening = foldersByPort.constFind(port);
        if (listening == foldersByPort.cend())
            continue;
        for (const QString &workingFolder : *listening)
            for (const QString &folder : folders)
                if (folderMatches(workingFolder, folder))
                    return true;
    }
    return false;
}

QCoro::Task<void> HerdRuntimeProvider::refreshStatus(Project &project)
{
    if (!m_devServers)
        co_return;
    const QUuid projectId = project.id();
    if (const std::optional<DevServerSource::SlotProject> slot = m_devServers->active();
        slot && slot->id == projectId) {
        m_runStates.setState(
            m_devServers->isStarting() ? ProjectRunState::starting : ProjectRunState::running, projectId);
        co_return;
    }
    // The project can be deleted during the wait below, so after it only the guard may be used,
    // not the reference.
    QPointer<Project> guard(&project);
    const QHash<QString, QSet<int>> portsByFolder = co_await m_devServers->listeningPortsByFolder();
    if (!guard)
        co_return;

    // Empty paths are left out because folderMatches() would take an empty folder as the parent of
    // every absolute path.
    QStringList folders;
    if (!guard->path().isEmpty())
        folders.append(guard->path());
    if (const std::optional<QString> gitPath = guard->gitPath(); gitPath && !gitPath->isEmpty())
        folders.append(*gitPath);
    // A copy for this project, so the Astro port added below does not count for others.
    QSet<int> ports = DevServerSource::devServerPorts();
    if (isAstro(*guard))
        ports.insert(m_devServers->astroPort(guard->path()));
    // Equal when it is the same stored inspection, which compares in constant time.
    if (portsByFolder != m_inspection) {
        // Both members change together with no wait between them, so the index belongs to the
        // stored inspection.
        m_inspection = portsByFolder;
        m_foldersByPort = foldersByPort(portsByFolder);
    }
    m_runStates.setState(
        runsIn(m_foldersByPort, folders, ports) ? ProjectRunState::running : ProjectRunState::stopped, projectId);
}

QString HerdRuntimeProvider::readLogTail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    // A file of 250000 bytes is read from offset 50000; the cut may fall inside a UTF-8 character.
    if (size >= logTailBytes)
        file.seek(size - logTailBytes);
    const QByteArray bytes = file.readAll();
    return stripANSI(QString::fromUtf8(bytes));
}

QCoro::Task<QString> HerdRuntimeProvider::logs(const Project &project)
{
    if (!m_devServers)
        co_return QString();
    const QString path = m_devServers->logFileUrl(project.id());
    // The worker gets only a copy of the path, so it touches neither the provider nor the project.
    QFuture<QString> tail = QtConcurrent::run([path] { return readLogTail(path); });
    co_return co_await tail;
}

} // namespace tessary
