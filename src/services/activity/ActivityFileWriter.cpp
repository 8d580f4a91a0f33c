/*
 * Puts bytes into a file by completing a temporary beside it and renaming that over the target, so
 * the target path leads to the old content or the new, never to half of it. replace() does the
 * work in a fixed order: clear the stale temporary, open, set the mode, write, sync, give an
 * unnamed file its name, close, rename. Errors leave through one lambda that removes the
 * temporary. keepCopy() falls back on replace() when a hard link is refused.
 */
#include "services/activity/ActivityFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessary {

namespace {

constexpr mode_t privateMode = 0600;

// Owns an open descriptor, so the early returns in replace() close it too.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now, for the error close() may report.
    bool close()
    {
        // The member turns -1 before the call, so the destructor cannot close the same number
        // again after it may have been given to another file.
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // write() may take less than it is offered: with 10 bytes left and 4 accepted, `data` moves on
    // by 4 and 6 remain. An empty array writes nothing and succeeds.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// An unnamed file in `folder`, or -1 where the system or the file system has none.
int openUnnamed(const QByteArray &folder)
{
#if defined(__linux__) && defined(O_TMPFILE)
    // O_TMPFILE takes the folder, not a file name. O_EXCL is left out because it would forbid
    // linking the file to a name later.
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, privateMode);
#else
    Q_UNUSED(folder);
    errno = EOPNOTSUPP;
    return -1;
#endif
}

bool linkUnnamed(int fd, const QByteArray &name)
{
#if defined(__linux__)
    // AT_EMPTY_PATH would need a capability; the descriptor's /proc entry does not.
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    // The /proc entry is a symbolic link, hence AT_SYMLINK_FOLLOW. linkat() does not overwrite, so
    // `name` must be free; replace() unlinks it beforehand.
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
#else
    Q_UNUSED(fd);
    Q_UNUSED(name);
    errno = EOPNOTSUPP;
    return false;
#endif
}

} // namespace

QString ActivityFileWriter::Error::message() const
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

ActivityFileWriter::ActivityFileWriter(const QString &temporaryPath, Temporary temporary)
    : m_temporaryPath(temporaryPath)
    , m_temporary(temporary)
{ }

QString ActivityFileWriter::temporaryPath() const
{
    return m_temporaryPath;
}

std::expected<void, ActivityFileWriter::Error> ActivityFileWriter::replace(
    const QString &path, const QByteArray &bytes) const
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = QFile::encodeName(m_temporaryPath);
    const auto failed = [&](const QString &where) {
        // errno is read before unlink(), which may set it anew.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return std::unexpected(Error { where, reason });
    };

    // A temporary of an earlier write that did not finish is stale by now.
    ::unlink(temporary.constData());
    int fd = -1;
    if (m_temporary == Temporary::unnamedWhereSupported)
        fd = openUnnamed(QFile::encodeName(QFileInfo(m_temporaryPath).absolutePath()));
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateMode);
    if (fd < 0)
        return failed(m_temporaryPath);
    Descriptor file(fd);
    // The mode of open() is cut by the umask; the record is the owner's alone, whatever the umask.
    if (::fchmod(file.get(), privateMode) != 0 || !writeAll(file.get(), bytes) || ::fsync(file.get()) != 0)
        return failed(m_temporaryPath);
    // Without /proc the unnamed file cannot be given a name: write it again under the fixed one.
    if (unnamed && !linkUnnamed(file.get(), temporary))
        return ActivityFileWriter(m_temporaryPath, Temporary::named).replace(path, bytes);
    // Closed before the rename, so an error that shows up only here still leaves the old file in
    // place.
    if (!file.close())
        return failed(m_temporaryPath);
    // rename() cannot cross file systems, so the temporary path must lie on the same one as
    // `path`.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return failed(path);
    return {};
}

std::expected<void, ActivityFileWriter::Error> ActivityFileWriter::keepCopy(
    const QString &path, const QString &copyPath) const
{
    // This also fails when `copyPath` already exists; the fallback below then replaces that older
    // copy.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copyPath).constData()) == 0)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(Error { path, file.errorString() });
    return replace(copyPath, file.readAll());
}

void ActivityFileWriter::removeLeftovers(const QString &path) const
{
    QFile::remove(m_temporaryPath);
    const QFileInfo info(path);
    // For "activity-events.json" this matches "activity-events.json.Ab12Cd" but not
    // "activity-events.json.bak"; the wildcard below only narrows the listing.
    const QRegularExpression saveFileTemporary(
        QLatin1Char('^') + QRegularExpression::escape(info.fileName()) + QStringLiteral(R"(\.[A-Za-z0-9]{6}$)"));
    QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList({ info.fileName() + QStringLiteral(".*") }, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (saveFileTemporary.match(name).hasMatch())
            folder.remove(name);
}

} // namespace tessary
