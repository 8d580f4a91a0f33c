#pragma once

#include "core/RawValue.h"

#include <QString>

namespace tessary {

// What happened to a project or to the workspace. The stored text is what "activity-events.json"
// holds; two backup kinds keep the older names "snapshotCreated" and "snapshotRestored" so files
// written before the rename still load.
enum class ActivityEventKind {
    projectCreated,
    projectStarted,
    projectStopped,
    projectRestarted,
    projectStartFailed,
    projectStopFailed,
    serviceRestarted,
    databaseMigrated,
    dependencyUpdated,
    commitCreated,
    backupCreated,
    backupRestored,
    backupFailed,
    productionDatabasePulled,
    deployed,
    agentRunStarted,
    agentRunCompleted,
    agentRunFailed,
    agentChangesApplied,
    projectImported,
    projectRemoved,
};

constexpr auto rawValueTable(ActivityEventKind)
{
    using K = ActivityEventKind;
    return std::to_array<RawValuePair<K>>({
        { K::projectCreated, "projectCreated" },
        { K::projectStarted, "projectStarted" },
        { K::projectStopped, "projectStopped" },
        { K::projectRestarted, "projectRestarted" },
        { K::projectStartFailed, "projectStartFailed" },
        { K::projectStopFailed, "projectStopFailed" },
        { K::serviceRestarted, "serviceRestarted" },
        { K::databaseMigrated, "databaseMigrated" },
        { K::dependencyUpdated, "dependencyUpdated" },
        { K::commitCreated, "commitCreated" },
        { K::backupCreated, "snapshotCreated" },
        { K::backupRestored, "snapshotRestored" },
        { K::backupFailed, "backupFailed" },
        { K::productionDatabasePulled, "productionDatabasePulled" },
        { K::deployed, "deployed" },
        { K::agentRunStarted, "agentRunStarted" },
        { K::agentRunCompleted, "agentRunCompleted" },
        { K::agentRunFailed, "agentRunFailed" },
        { K::agentChangesApplied, "agentChangesApplied" },
        { K::projectImported, "projectImported" },
        { K::projectRemoved, "projectRemoved" },
    });
}

// The title every view shows for the kind, translated when a translation exists.
QString title(ActivityEventKind kind);

// The symbol name views draw beside the event.
QString icon(ActivityEventKind kind);

} // namespace tessary
