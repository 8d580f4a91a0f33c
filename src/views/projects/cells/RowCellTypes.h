#pragma once

#include "services/creation/history/GitInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// What the row cells read of the health and agent subsystems, as those subsystems hand it over (the git
// state is GitInfo).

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
