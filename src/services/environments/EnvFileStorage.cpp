/*
 * Reads a project's .env together with the identity of the file it came from, and replaces it by
 * filling a second file in the same directory and renaming that over the old one.
 * editProjectEnvFile runs the whole path: read, pass the text to the callback, and write only a
 * text that differs. The identity taken at the read is compared again before writing, so a change
 * made by another program in between is refused instead of overwritten. Failures come back as
 * values carrying the path and a sentence for the user.
 */
#include "services/environments/EnvFileStorage.h"

#include "services/environments/internal/EnvFileWriteProbe.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace internal {

EnvFileWriteProbe &envFileWriteProbe()
{
    // One probe for the whole process, so what is set on it reaches every later write.
    static EnvFileWriteProbe probe;
    return probe;
}

} // namespace internal

namespace {

// Closes its descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    // A copy would close the same number twice, and the second close could hit a descriptor opened
    // in the meantime.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Whole rewrites of one process follow each other, so a temporary named after this process is never one
// still being written when the next rewrite looks for leftovers.
std::mutex &rewriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

const QString leftAlone = QStringLiteral("Tessary left it as it was.");

// `reason` holds %1 for the path and, when given, %2 for `detail`; both are put in at once, so a "%" in
// either is never taken for a placeholder.
EnvFileWriteError refused(const QString &path, const QString &reason, const QString &detail = QString())
{
    const QString sentence = reason.contains(QLatin1String("%2")) ? reason.arg(path, detail) : reason.arg(path);
    return EnvFileWriteError { path, sentence + QLatin1Char(' ') + leftAlone };
}

EnvFileWriteError readFailure(const QString &path, int error)
{
    return refused(path, QStringLiteral("Couldn't read %1: %2."), qt_error_string(error));
}

EnvFileWriteError writeFailure(const QString &path, int error)
{
    // A used-up quota is reported like a full disk; other errors carry the system's own text.
    if (error == ENOSPC || error == EDQUOT)
        return refused(path, QStringLiteral("There is no space left on the disk to write %1."));
    return refused(path, QStringLiteral("Couldn't write %1: %2."), qt_error_string(error));
}

void stopForTest(internal::EnvFileWriteStage stage)
{
    if (const auto hook = internal::envFileWriteProbe().atStage)
        hook(stage);
}

qint64 modifiedNs(const struct stat &status)
{
    // The seconds are widened before multiplying: 2 s and 5 ns become 2000000005.
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

bool isSameFile(const struct stat &status, const EnvFileContents &contents)
{
    // Device and inode reveal a file swapped in by a rename; size and time reveal one rewritten in
    // place, which keeps its inode.
    return S_ISREG(status.st_mode) && quint64(status.st_dev) == contents.device
        && quint64(status.st_ino) == contents.inode && qint64(status.st_size) == contents.size
        && modifiedNs(status) == contents.modifiedNs;
}

// "<name>.tessary-<pid>-<random>.tmp": the process id says whether a leftover's writer is gone.
QByteArray temporaryPrefix(const QByteArray &name)
{
    return name + ".tessary-";
}

QByteArray temporaryName(const QByteArray &name)
{
    // For ".env", process 4321 and the random number 0xab this gives
    // ".env.tessary-4321-000000ab.tmp". removeLeftovers takes the process id back out of this
    // form, so both must change together.
    return temporaryPrefix(name) + QByteArray::number(::getpid()) + '-'
        + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') + ".tmp";
}

// Temporaries of this file whose process is gone, or is this one (see rewriteMutex), were left by a
// rewrite that died between the link and the rename.
void removeLeftovers(int directory, const QByteArray &name)
{
    // closedir also closes the descriptor given to fdopendir, so a duplicate is used and the
    // caller's stays open. The two share one read position, hence the rewind below.
    const int listing = ::dup(directory);
    if (listing < 0)
        return;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        // Cleaning up is optional: a failure here leaves old temporaries lying but does not stop
        // the rewrite.
        return;
    }
    ::rewinddir(entries);
    const QByteArray prefix = temporaryPrefix(name);
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || !entryName.endsWith(".tmp"))
            continue;
        // From ".env.tessary-4321-000000ab.tmp" this leaves "4321-000000ab.tmp", and the part
        // before the dash is the process id.
        const QByteArray rest = entryName.mid(prefix.size());
        bool isNumber = false;
        const pid_t pid = rest.left(rest.indexOf('-')).toInt(&isNumber);
        // kill takes zero and negative numbers for process groups, so they must not get that far.
        if (!isNumber || pid <= 0)
            continue;
        // Signal 0 only asks whether the process exists. Only ESRCH proves it gone; a process of
        // another user answers EPERM, and its file stays.
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
            ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(entries);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so each round continues after those already
        // written.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// The new file before it takes the old one's place: unnamed where the file system allows it, so that
// nothing holding the new text can be left under a name while it is written.
struct Temporary
{
    // A plain number without an owner: whoever receives the struct has to close it, which
    // replaceProjectEnvFile does through a Descriptor.
    int fd = -1;
    QByteArray name; // empty while unnamed
};

std::expected<Temporary, int> createTemporary(int directory, const QByteArray &name)
{
    if (!internal::envFileWriteProbe().namedTemporaryOnly) {
        // Made in the target's own directory because neither a link nor a rename can cross file
        // systems. Mode 0600 keeps the content private until the old file's mode is applied.
        const int fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            return Temporary { fd, {} };
        // These errors mean that unnamed files are not supported here, so the named way is tried.
        // Any other error is returned at once.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return std::unexpected(errno);
    }
    for (;;) {
        const QByteArray candidate = temporaryName(name);
        // O_EXCL refuses a name that already exists, so no existing file is opened or overwritten;
        // the loop then draws another random number.
        const int fd
            = ::openat(directory, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return Temporary { fd, candidate };
        if (errno != EEXIST)
            return std::unexpected(errno);
    }
}

// Gives an unnamed temporary its name. Through /proc first: linking a descriptor by itself needs a
// capability that an ordinary user lacks.
std::expected<QByteArray, int> linkTemporary(int directory, int fd, const QByteArray &name)
{
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    for (;;) {
        const QByteArray candidate = temporaryName(name);
        // The /proc entry is itself a symbolic link, and AT_SYMLINK_FOLLOW makes the new name
        // point to the open file behind it.
        if (::linkat(AT_FDCWD, procPath, directory, candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
        // ENOENT is what a system without a mounted /proc gives; the descriptor is then linked
        // directly.
        if (errno == ENOENT && ::linkat(fd, "", directory, candidate.constData(), AT_EMPTY_PATH) == 0)
            return candidate;
        return std::unexpected(errno);
    }
}

std::expected<QString, EnvFileWriteError> fileInsideFolder(const QString &folder, const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return QString(); // a link to nothing: no file
    QString root = QFileInfo(folder).canonicalFilePath();
    // The closing slash keeps siblings out: without it, "/work/app2/.env" would pass as lying
    // inside "/work/app".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    if (!target.startsWith(root))
        return std::unexpected(refused(path,
            QStringLiteral("%1 is a link to %2, outside the project folder, and only a .env inside the folder is "
                           "read or written."),
            target));
    return target;
}

} // namespace

std::expected<std::optional<EnvFileContents>, EnvFileWriteError> readProjectEnvFile(const QString &folder)
{
    // An empty folder would otherwise turn into "/.env" at the root of the file system.
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + QStringLiteral("/.env");
    struct stat status = {};
    // lstat describes a link itself rather than its target, so a linked .env can be checked before
    // it is opened.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        return std::unexpected(readFailure(path, errno));
    }
    QString target = path;
    if (S_ISLNK(status.st_mode)) {
        auto inside = fileInsideFolder(folder, path);
        if (!inside)
            return std::unexpected(inside.error());
        if (inside->isEmpty())
            return std::nullopt;
        // From here on the resolved path is used, so a later rewrite replaces the file behind the
        // link and the link survives.
        target = *inside;
    }

    // Not following a link any more, and not waiting for a writer should the file be a pipe.
    Descriptor fd(
        ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isValid()) {
        // The file was there for lstat but has gone since, which counts as no file.
        if (errno == ENOENT)
            return std::nullopt;
        if (errno == ELOOP)
            return std::unexpected(refused(path, QStringLiteral("%1 was replaced by a link while it was read.")));
        return std::unexpected(readFailure(path, errno));
    }
    // Asked again of the open descriptor, so that type, mode and identity belong to the file
    // actually read, even if the name has come to mean another one.
    if (::fstat(fd.get(), &status) != 0)
        return std::unexpected(readFailure(path, errno));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(refused(path, QStringLiteral("%1 is not a regular file.")));
    const QString tooLarge = QStringLiteral("%1 is larger than 1 MiB, far more than any .env holds.");
    if (status.st_size > maximumEnvFileSize)
        return std::unexpected(refused(path, tooLarge));

    // One byte more than allowed: a file that grew after the size check fills it and is refused,
    // without reading on to its end.
    QByteArray bytes(maximumEnvFileSize + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::unexpected(readFailure(path, errno));
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > maximumEnvFileSize)
        return std::unexpected(refused(path, tooLarge));
    bytes.truncate(filled);

    // A byte-order mark is kept for the rewrite, but it is no part of the first line.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    EnvFileContents contents;
    contents.text = decoder.decode(bytes);
    // Invalid bytes decode to replacement characters, and a rewrite would store those in place of
    // the original bytes.
    if (decoder.hasError())
        return std::unexpected(refused(path, QStringLiteral("%1 is not UTF-8 text.")));
    contents.byteOrderMark = contents.text.startsWith(QChar::ByteOrderMark);
    if (contents.byteOrderMark)
        contents.text.remove(0, 1);
    contents.path = target;
    // Drops the file type and keeps the permission, set-id and sticky bits, the part fchmod can
    // set again.
    contents.mode = status.st_mode & 07777;
    contents.owner = status.st_uid;
    contents.group = status.st_gid;
    contents.device = status.st_dev;
    contents.inode = status.st_ino;
    contents.size = status.st_size;
    contents.modifiedNs = modifiedNs(status);
    return contents;
}

std::expected<void, EnvFileWriteError> replaceProjectEnvFile(const EnvFileContents &original, const QString &text)
{
    const QString &path = original.path;
    // The mark goes back in front and its three bytes count towards the limit, so
    // readProjectEnvFile will not refuse the result for its size.
    const QByteArray bytes = (original.byteOrderMark ? QByteArray("\xef\xbb\xbf") : QByteArray()) + text.toUtf8();
    if (bytes.size() > maximumEnvFileSize)
        return std::unexpected(refused(path, QStringLiteral("The new text of %1 would be larger than 1 MiB.")));

    // Held until the function returns, since removeLeftovers deletes temporaries of this very
    // process and would otherwise take one that another thread is writing.
    const std::lock_guard lock(rewriteMutex());
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    // All later steps name files relative to this descriptor, so they stay in one directory even
    // if its path is renamed meanwhile.
    const Descriptor directory(::open(QFile::encodeName(info.path()).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (!directory.isValid())
        return std::unexpected(writeFailure(path, errno));
    removeLeftovers(directory.get(), name);

    struct stat status = {};
    if (::fstatat(directory.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || !isSameFile(status, original))
        return std::unexpected(refused(path, QStringLiteral("%1 changed while Tessary was updating it.")));

    auto temporary = createTemporary(directory.get(), name);
    if (!temporary)
        return std::unexpected(writeFailure(path, temporary.error()));
    const Descriptor fd(temporary->fd);
    // Empty while the temporary has no name. fail removes a named one; an unnamed one vanishes
    // when its descriptor closes.
    QByteArray linkedName = temporary->name;
    const auto fail = [&](EnvFileWriteError error) {
        if (!linkedName.isEmpty())
            ::unlinkat(directory.get(), linkedName.constData(), 0);
        return std::unexpected(std::move(error));
    };

    if (!writeAll(fd.get(), bytes))
        return fail(writeFailure(path, errno));
    // The owner first: changing it clears set-id bits that the mode then restores.
    if (::fstat(fd.get(), &status) != 0)
        return fail(writeFailure(path, errno));
    // Skipped when the owner already matches, because an ordinary user may not give files away and
    // the call could fail needlessly.
    if ((status.st_uid != original.owner || status.st_gid != original.group)
        && ::fchown(fd.get(), original.owner, original.group) != 0)
        return fail(refused(
            path, QStringLiteral("Couldn't give the new %1 the owner of the old one: %2."), qt_error_string(errno)));
    // The content must be on the disk before the rename; otherwise a crash could leave .env empty
    // or cut short. fchmod also ignores the umask, so the old mode is restored exactly.
    if (::fchmod(fd.get(), original.mode) != 0 || ::fsync(fd.get()) != 0)
        return fail(writeFailure(path, errno));
    stopForTest(internal::EnvFileWriteStage::contentWritten);

    if (linkedName.isEmpty()) {
        auto linked = linkTemporary(directory.get(), fd.get(), name);
        if (!linked)
            return fail(writeFailure(path, linked.error()));
        linkedName = *linked;
    }
    stopForTest(internal::EnvFileWriteStage::temporaryNamed);
    // The rename swaps the files in one step: a reader opening .env gets either the whole old text
    // or the whole new one.
    if (::renameat(directory.get(), linkedName.constData(), directory.get(), name.constData()) != 0)
        return fail(writeFailure(path, errno));
    // The temporary name no longer exists, so there is nothing left to remove.
    linkedName.clear();
    // The rename itself reaches the disk, so a power cut cannot bring back the old file.
    ::fsync(directory.get());
    return {};
}

std::expected<EnvFileEdit, EnvFileWriteError> editProjectEnvFile(const QString &folder, const EnvTextEdit &edit)
{
    const auto contents = readProjectEnvFile(folder);
    if (!contents)
        return std::unexpected(contents.error());
    if (!*contents)
        return EnvFileEdit::noFile;
    const auto edited = edit((*contents)->text);
    if (!edited) {
        EnvFileWriteError error = edited.error();
        // Edits that see only the text leave the path empty; it is filled in here, where the file
        // is known.
        if (error.path.isEmpty())
            error.path = (*contents)->path;
        return std::unexpected(std::move(error));
    }
    // Without a difference nothing is written, so the file keeps its inode and modification time.
    if (!*edited || **edited == (*contents)->text)
        return EnvFileEdit::unchanged;
    const auto replaced = replaceProjectEnvFile(**contents, **edited);
    if (!replaced)
        return std::unexpected(replaced.error());
    return EnvFileEdit::rewritten;
}

} // namespace tessary
