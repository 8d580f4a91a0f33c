#include "models/StoreMigration.h"

namespace tessary {

const QList<StoreMigration> &storeMigrations()
{
    static const QList<StoreMigration> steps = {
        { 1, QStringLiteral("Projects, environments and groups"),
            [](QSqlDatabase &) -> std::expected<void, StoreError> { return {}; } },
    };
    return steps;
}

int currentStoreSchemaVersion()
{
    return storeMigrations().isEmpty() ? 0 : storeMigrations().constLast().version;
}

} // namespace tessary
