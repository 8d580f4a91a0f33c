#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace tessary {

// Replaces files of the activity record whole, readable by their owner only (0600), so that a
// process that dies mid-write leaves the old file intact and nothing else behind that start-up does
// not clear. The data goes to an unnamed temporary file where the system has them (Linux O_TMPFILE:
// gone with the process), which is linked under the fixed temporary name only once it is complete
// and at once renamed over the file; elsewhere the data is written under the fixed name itself.
// One writer per fixed name, used by one thread at a time.
class ActivityFileWriter
{
public:
    enum class Temporary {
        unnamedWhereSupported,
        named,
    };

    struct Error
    {
        QString path;
        QString reason;
        QString message() const;
    };

    explicit ActivityFileWriter(const QString &temporaryPath, Temporary temporary = Temporary::unnamedWhereSupported);

    QString temporaryPath() const;

    std::expected<void, Error> replace(const QString &path, const QByteArray &bytes) const;
    // Keeps the file's present content under `copyPath` as well: a second name for the same file
    // where the file system allows it (the next replace gives the original name a new file), else a
    // copy written as replace() writes.
    std::expected<void, Error> keepCopy(const QString &path, const QString &copyPath) const;
    // Removes what an interrupted write may have left beside `path`: the fixed temporary, and the
    // "<name>.XXXXXX" temporaries QSaveFile used before.
    void removeLeftovers(const QString &path) const;

private:
    QString m_temporaryPath;
    Temporary m_temporary;
};

} // namespace tessary
