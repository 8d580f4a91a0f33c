#pragma once

#include "models/StoreError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace tessary {

// One numbered step of the store's schema history.
//
// Columns follow the registered record types by themselves: when the store opens, a missing column
// is added with its declared default. A table is created only in a brand-new store or by the step
// that lists it in `tables`, on a store whose version is below that step's: in any other existing
// store a missing table is damage, and the store is refused rather than given an empty one. A step's
// `apply` is needed only where stored data must change (a value moved, renamed or rewritten); it runs
// once, inside the opening transaction, on a store whose recorded version is below its own. A fresh
// store is created at the current version and runs no steps.
struct StoreMigration
{
    int version = 0; // the schema version the store has after this step
    QString summary;
    QStringList tables; // the tables this step adds (created before the steps' `apply` runs)
    std::function<std::expected<void, StoreError>(QSqlDatabase &)> apply;
};

// The steps in ascending version order; the last one's version is the current schema version.
const QList<StoreMigration> &storeMigrations();
int currentStoreSchemaVersion();

} // namespace tessary
