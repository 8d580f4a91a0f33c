#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tessary {

// What the git reader knows of a repository.
struct GitInfo
{
    // The address of the remote "origin", as configured.
    std::optional<QString> remoteUrl;
    // The checked-out branch; absent on a detached head.
    std::optional<QString> currentBranch;
    // The working tree's changes, as the projects list shows them.
    bool hasUncommittedChanges = false;
    bool hasUntrackedFiles = false;
    qint64 modifiedCount = 0;
    qint64 untrackedCount = 0;
    qint64 linesAdded = 0;
    qint64 linesDeleted = 0;

    bool operator==(const GitInfo &) const = default;
};

} // namespace tessary
