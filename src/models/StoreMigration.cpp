/*
 * Holds the schema history as one list and derives the current version from its last entry, so a
 * new step must go at the end.
 */
#include "models/StoreMigration.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectGroup.h"
#include "models/Stack.h"

namespace tessary {

const QList<StoreMigration> &storeMigrations()
{
    // Built on the first call. Step 1 only lists tables, so its apply changes no data and reports
    // success.
    static const QList<StoreMigration> steps = {
        { 1, QStringLiteral("Projects, environments and groups"),
            { Project::entity().table(), ProjectGroup::entity().table(), ProjectEnvironment::entity().table(),
                Stack::entity().table() },
            [](QSqlDatabase &) -> std::expected<void, StoreError> { return {}; } },
    };
    return steps;
}

int currentStoreSchemaVersion()
{
    return storeMigrations().isEmpty() ? 0 : storeMigrations().constLast().version;
}

} // namespace tessary
