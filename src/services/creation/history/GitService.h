#pragma once

#include "services/creation/history/GitInfo.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

// Reads what a folder's git repository says about itself. GUI thread; git runs off it.
class GitService
{
public:
    static GitService &shared();

    GitService() = default;
    GitService(const GitService &) = delete;
    GitService &operator=(const GitService &) = delete;

    // Nothing while git scanning is turned off in the permissions, or when the folder holds no ".git"
    // (a folder or, for a linked worktree, a file).
    QCoro::Task<std::optional<GitInfo>> getGitInfo(QString path);

    static bool isGitRepository(const QString &path);
};

} // namespace tessary
