#include "services/creation/history/GitService.h"

#include "core/SharedInstance.h"
#include "services/shell/CommandGate.h"
#include "services/shell/CommandWrappers.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFileInfo>

namespace tessary {

namespace {

constexpr double kQueryTimeout = 10.0;

} // namespace

GitService &GitService::shared()
{
    return SharedInstance<GitService>::get();
}

bool GitService::isGitRepository(const QString &path)
{
    if (!PermissionsService::isGitScanningEnabled())
        return false;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    const QFileInfo dotGit(QDir(resolved).filePath(QStringLiteral(".git")));
    return dotGit.exists() || dotGit.isSymLink();
}

QCoro::Task<std::optional<GitInfo>> GitService::getGitInfo(QString path)
{
    if (!isGitRepository(path) || shellExecutionRefusal())
        co_return std::nullopt;
    GitInfo info;
    // Exit 1 without output: no origin.
    const QStringList originQuery
        = { QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("remote.origin.url") };
    const ProcessResult origin = co_await git(originQuery, path, kQueryTimeout);
    if (origin.succeeded() && !origin.standardOutput.isEmpty())
        info.remoteUrl = origin.standardOutput;
    // Exit 1 on a detached head.
    const QStringList branchQuery = { QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"),
        QStringLiteral("--short"), QStringLiteral("HEAD") };
    const ProcessResult branch = co_await git(branchQuery, path, kQueryTimeout);
    if (branch.succeeded() && !branch.standardOutput.isEmpty())
        info.currentBranch = branch.standardOutput;
    co_return info;
}

} // namespace tessary
