#include "services/creation/ProjectCreationViewModel.h"

#include "core/FireAndForget.h"
#include "core/TextScan.h"
#include "services/creation/steps/CreationRules.h"

// The server-copy step's side of the view model: the lazily listed folder tree of the server's site,
// the entries left out of the copy, and the connection test. Every answer from the server carries the
// generation it was asked under; one that comes back after the connection changed is dropped.

namespace tessary {

namespace {

// The connection as it stood when a listing or test started: the fields may change while it waits.
struct ServerQuery
{
    QString host;
    QString user;
    int port = 22;
    std::optional<QString> password;
    std::optional<QString> keyPath;
    std::optional<QString> jumpHosts;
    QString remotePath;
    int generation = 0;
};

ServerQuery serverQuery(const ProjectCreationViewModel &model)
{
    ServerQuery query;
    query.host = trimBlanks(model.sshCopyHost()).toString();
    query.user = trimBlanks(model.sshCopyUser()).toString();
    query.port = model.sshCopyPort();
    if (!model.sshCopyPassword().isEmpty())
        query.password = model.sshCopyPassword();
    query.keyPath = ProjectCreationViewModel::nonEmptyTrimmed(model.sshCopyKeyPath());
    query.jumpHosts = ProjectCreationViewModel::nonEmptyTrimmed(model.sshCopyJumpHost());
    query.remotePath = trimBlanks(model.sshCopyRemotePath()).toString();
    query.generation = model.serverCopyGeneration();
    return query;
}

QCoro::Task<void> listFolder(
    QPointer<ProjectCreationViewModel> model, FileSyncService *sync, ServerQuery query, QString path)
{
    const std::optional<QList<FileSyncService::RemoteDirectoryEntry>> entries = co_await sync->listRemoteDirectory(
        query.host, query.user, query.port, query.password, query.keyPath, query.jumpHosts, query.remotePath, path);
    if (!model || model->serverCopyGeneration() != query.generation)
        co_return;
    QSet<QString> loading = model->remoteTreeLoading();
    loading.remove(path);
    model->setRemoteTreeLoading(loading);
    if (!entries) {
        // A sub-folder that cannot be listed stays closed and is tried again when opened again.
        if (path.isEmpty())
            model->setRemoteTreeError(
                QStringLiteral("Could not list the remote folder. Check the connection and path."));
        co_return;
    }
    auto children = model->remoteTreeChildren();
    children.insert(path, *entries);
    model->setRemoteTreeChildren(children);
    if (!path.isEmpty()) {
        QSet<QString> expanded = model->remoteTreeExpanded();
        expanded.insert(path);
        model->setRemoteTreeExpanded(expanded);
    } else if (model->sshCopyInitGitRepo()) {
        model->loadRemoteLinkedFolders();
    }
}

QCoro::Task<void> testConnection(QPointer<ProjectCreationViewModel> model, FileSyncService *sync, ServerQuery query)
{
    const std::optional<QString> noTheme;
    const FileSyncService::SshTestResult result = co_await sync->testSshConnection(
        query.host, query.user, query.port, query.password, query.keyPath, query.jumpHosts, query.remotePath, noTheme);
    if (!model || model->serverCopyGeneration() != query.generation)
        co_return;
    model->setSshCopyTestResult(result);
    model->setIsTestingSshCopy(false);
    if (model->sshCopyInitGitRepo())
        model->loadRemoteLinkedFolders();
}

} // namespace

QString ProjectCreationViewModel::serverCopyConnectionKey() const
{
    // The password is left out: a new password does not make the listings stale.
    const QStringList parts { trimBlanks(m_sshCopyHost).toString(), trimBlanks(m_sshCopyUser).toString(),
        QString::number(m_sshCopyPort), trimBlanks(m_sshCopyKeyPath).toString(),
        trimBlanks(m_sshCopyJumpHost).toString(), trimBlanks(m_sshCopyRemotePath).toString() };
    return parts.join(QChar(0x1F));
}

void ProjectCreationViewModel::resetServerCopyState()
{
    setServerCopyGeneration(m_serverCopyGeneration + 1);
    setRemoteTreeChildren({});
    setRemoteTreeExpanded({});
    setRemoteTreeLoading({});
    setRemoteTreeError(std::nullopt);
    setSshCopyExcludes({});
    setRemoteLinkedFolderNames({});
    setRemoteLinkedFoldersLayout(std::nullopt);
    setIsLoadingRemoteLinkedFolders(false);
    setSshCopyTestResult(std::nullopt);
    setIsTestingSshCopy(false);
}

void ProjectCreationViewModel::reloadRemoteTree()
{
    // The generation stays: a root listing already on its way is still the answer wanted.
    setRemoteTreeChildren({});
    setRemoteTreeExpanded({});
    setSshCopyExcludes({});
    setRemoteTreeError(std::nullopt);
    loadRemoteFolder(QString());
}

void ProjectCreationViewModel::loadRemoteFolder(const QString &relativePath)
{
    if (m_remoteTreeLoading.contains(relativePath))
        return;
    QSet<QString> loading = m_remoteTreeLoading;
    loading.insert(relativePath);
    setRemoteTreeLoading(loading);
    fireAndForget(
        listFolder(QPointer<ProjectCreationViewModel>(this), &fileSyncService(), serverQuery(*this), relativePath));
}

void ProjectCreationViewModel::toggleRemoteExclusion(const QString &relativePath)
{
    QSet<QString> excludes = m_sshCopyExcludes;
    if (excludes.contains(relativePath)) {
        excludes.remove(relativePath);
    } else {
        // The excluded folder already covers whatever below it was unchecked.
        excludes = CreationRules::removeDescendantPaths(excludes, relativePath);
        excludes.insert(relativePath);
    }
    setSshCopyExcludes(excludes);
}

void ProjectCreationViewModel::testServerCopyConnection()
{
    if (m_isTestingSshCopy)
        return;
    setIsTestingSshCopy(true);
    setSshCopyTestResult(std::nullopt);
    fireAndForget(testConnection(QPointer<ProjectCreationViewModel>(this), &fileSyncService(), serverQuery(*this)));
}

} // namespace tessary
