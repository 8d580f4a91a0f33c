#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// What the row cells read of the git, health and agent subsystems, as those subsystems hand it over.

// The git state of a project's working folder.
struct GitInfo
{
    std::optional<QString> currentBranch;
    bool hasUncommittedChanges = false;
    bool hasUntrackedFiles = false;
    qint64 modifiedCount = 0;
    qint64 untrackedCount = 0;
    qint64 linesAdded = 0;
    qint64 linesDeleted = 0;
    bool operator==(const GitInfo &) const = default;
};

// One day's health score of a project (0…1).
struct HealthSample
{
    QDateTime date;
    double score = 1;
    bool healthy = true;
    bool operator==(const HealthSample &) const = default;
};

enum class AgentRunStatus { queued, preparing, running, waitingForApproval, completed, failed, cancelled, interrupted };

} // namespace tessary
