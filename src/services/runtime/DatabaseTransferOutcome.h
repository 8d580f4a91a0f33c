#pragma once

#include <QString>

namespace tessary {

// What a runtime provider answers to a database dump or restore.
struct DatabaseTransferOutcome
{
    enum class Kind {
        // Did not run (for one, the database is not running and starting it was not allowed); `message`
        // is the user-facing reason.
        skipped,
        // Ran and failed; `message` says why.
        failed,
        // The provider does not transfer databases; the caller uses its own way.
        unsupported,
        succeeded,
    };

    Kind kind = Kind::unsupported;
    QString message;

    static DatabaseTransferOutcome skipped(const QString &reason) { return { Kind::skipped, reason }; }
    static DatabaseTransferOutcome failed(const QString &message) { return { Kind::failed, message }; }
    static DatabaseTransferOutcome unsupported() { return {}; }
    static DatabaseTransferOutcome succeeded() { return { Kind::succeeded, {} }; }

    bool operator==(const DatabaseTransferOutcome &) const = default;
};

} // namespace tessary
