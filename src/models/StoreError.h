#pragma once

#include <QString>

namespace tessary {

// Why the store could not do what was asked. `detail` carries SQLite's own text for the log and for
// the message; nothing secret ever reaches the store, so it is safe to show.
struct StoreError
{
    enum class Kind {
        openFailed, // the file could not be opened or set up
        damaged, // the file fails SQLite's check or lacks what a store holds; it was left as it is
        tooNew, // the file was written by a newer version of the program
        migrationFailed,
        queryFailed, // a fetch failed
        invalidQuery, // a filter or sort names a column the record does not have
        saveFailed, // the transaction was rolled back; every change is still pending
    };

    Kind kind = Kind::queryFailed;
    QString detail;

    QString message() const;
};

} // namespace tessary
