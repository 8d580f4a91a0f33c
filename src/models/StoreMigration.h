#pragma once

#include "models/StoreError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <expected>
#include <functional>

namespace tessary {

// One numbered step of the store's schema history.
//
// Tables and columns follow the registered record types by themselves: when the store opens, a
// missing table is created and a missing column is added with its declared default. A step is needed
// only where stored data must change (a value moved, renamed or rewritten); it runs once, inside the
// opening transaction, on a store whose recorded version is below its own. A fresh store is created at
// the current version and runs no steps.
struct StoreMigration
{
    int version = 0; // the schema version the store has after this step
    QString summary;
    std::function<std::expected<void, StoreError>(QSqlDatabase &)> apply;
};

// The steps in ascending version order; the last one's version is the current schema version.
const QList<StoreMigration> &storeMigrations();
int currentStoreSchemaVersion();

} // namespace tessary
