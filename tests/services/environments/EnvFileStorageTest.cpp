/*
 * Tests on a real file system how a changed variable list reaches a project's .env: which files
 * are refused, which attributes survive, and what is left after a conflict, a full disk or a
 * killed process. The tests call syncEnvFile with lists of old and new variables, turn the result
 * into text with refusal, then compare file contents and folder names; the conflict test calls
 * read and replace separately to fit an edit in between. The kill test uses the write probe in a
 * forked child. Linux is required, and root for the device, owner and mount cases.
 */
#include "services/environments/EnvFileStorage.h"
#include "services/environments/EnvFile.h"
#include "services/environments/internal/EnvFileWriteProbe.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessary;

namespace {

// Each entry gets a new id, so DB_PASSWORD in `before` and in `after` can be matched by name but
// not by id.
QList<Secret> vars(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QList<Secret> list;
    for (const auto &[name, value] : pairs)
        list.append(Secret { QUuid::createUuid(), name, value, false, std::nullopt });
    return list;
}

// Agrees with the DB_PASSWORD=old line that the tests write, so going from `before` to `after` is
// a real change of that line.
const QList<Secret> before = vars({ { "DB_PASSWORD", "old" } });
const QList<Secret> after = vars({ { "DB_PASSWORD", "new secret" } });

// The marker tells a file that is gone or cannot be opened from one that is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every name in the folder, hidden ones included.
QStringList namesIn(const QString &folder)
{
    // Hidden is needed for names that begin with a dot, System for pipes, devices and broken
    // links. Sorting by name makes two listings comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives both outcomes as one comparable text: "<wrote 1>" when the file was changed, "<wrote 0>"
// when there was nothing to write, otherwise the error message.
QString refusal(const std::expected<bool, EnvFileWriteError> &result)
{
    return result ? QStringLiteral("<wrote %1>").arg(*result) : result.error().message();
}

} // namespace

TEST(EnvFileStorage, TouchesOnlyARegularFileInsideTheProjectFolder)
{
    QTemporaryDir outside;
    const QString secretFile = test::writeFile(outside.filePath("id_ed25519"), "PRIVATE KEY\n");
    const QString env = QStringLiteral("/.env");

    struct Case
    {
        const char *what;
        // Puts the case's .env into a new, empty project folder.
        std::function<void(const QString &project)> make;
        QString refusal; // %1 is the .env path
    };
    // The expected text is compared as a beginning, so some cases give just the first part of the
    // message. Making the device node needs root; if that fails there is no .env, and the case
    // fails for want of a refusal.
    const std::vector<Case> cases = {
        { "a link to /dev/zero", [](const QString &p) { QFile::link("/dev/zero", p + "/.env"); },
            "%1 is a link to /dev/zero, outside the project folder, and only a .env inside the folder is read or "
            "written. Tessary left it as it was." },
        { "a link to a file outside", [&](const QString &p) { QFile::link(secretFile, p + "/.env"); },
            "%1 is a link to " + secretFile + ", outside the project folder" },
        { "a relative link that climbs out",
            [&](const QString &p) { QFile::link(QDir(p).relativeFilePath(secretFile), p + "/.env"); },
            "%1 is a link to " + secretFile + ", outside the project folder" },
        { "a folder", [](const QString &p) { QDir(p).mkdir(".env"); }, "%1 is not a regular file." },
        { "a pipe, which must not hang the read",
            [](const QString &p) { ::mkfifo(QFile::encodeName(p + "/.env"), 0600); }, "%1 is not a regular file." },
        { "a device like /dev/zero",
            [](const QString &p) { ::mknod(QFile::encodeName(p + "/.env"), S_IFCHR | 0600, makedev(1, 5)); },
            "%1 is not a regular file." },
        { "a link inside to a pipe",
            [](const QString &p) {
                ::mkfifo(QFile::encodeName(p + "/pipe"), 0600);
                // The relative target is resolved from the link's own folder, so it lies inside
                // the project and the refusal has to come from the file type, not the location.
                QFile::link("pipe", p + "/.env");
            },
            "%1 is not a regular file." },
        { "a file over 1 MiB",
            [](const QString &p) {
                // The first line is 16 bytes long, so this file is 16 bytes over the cap.
                test::writeFile(p + "/.env", "DB_PASSWORD=old\n" + QByteArray(maximumEnvFileSize, '#'));
            },
            "%1 is larger than 1 MiB, far more than any .env holds. Tessary left it as it was." },
    };
    for (const Case &c : cases) {
        QTemporaryDir project;
        c.make(project.path());
        // Taken after the case is set up and compared after the call, so a temporary file left by
        // a refused write would show.
        const QStringList names = namesIn(project.path());
        const auto result = syncEnvFile(before, after, project.path());
        EXPECT_TRUE(refusal(result).startsWith(QString(c.refusal).replace("%1", project.path() + env)))
            << c.what << ": " << refusal(result).toStdString();
        EXPECT_EQ(namesIn(project.path()), names) << c.what;
    }
    // Two cases link to this file, and neither may have written through the link.
    EXPECT_EQ(readAll(secretFile), "PRIVATE KEY\n");

    // A link to nothing is no .env: nothing is created, here or at its target.
    QTemporaryDir project;
    QFile::link(project.filePath("missing.env"), project.filePath(".env"));
    EXPECT_EQ(refusal(syncEnvFile(before, after, project.path())), "<wrote 0>");
    EXPECT_FALSE(QFile::exists(project.filePath("missing.env")));

    // Exactly 1 MiB is still read.
    ASSERT_TRUE(QFile::remove(project.filePath(".env")));
    // 16 bytes of text plus the cap less 16 come to exactly the cap.
    test::writeFile(project.filePath(".env"), "DB_PASSWORD=old\n" + QByteArray(maximumEnvFileSize - 16, '#'));
    // The result has two layers: the outer one holds an error, the inner one is empty when there
    // is no .env. Hence the double dereference below.
    const auto largest = readProjectEnvFile(project.path());
    ASSERT_TRUE(largest.has_value()) << largest.error().message().toStdString();
    EXPECT_EQ((*largest)->text.size(), maximumEnvFileSize);
    // A change that would take it past the cap is refused, as the file could not be read again.
    test::writeFile(project.filePath(".env"), "DB_PASSWORD=old\n");
    // The QByteArray is a temporary that lives to the end of this statement, long enough for vars
    // to copy its text. The name and the equals sign alone take the new text past the cap.
    const auto huge = vars({ { "DB_PASSWORD", QByteArray(maximumEnvFileSize, 'x') } });
    EXPECT_EQ(refusal(syncEnvFile(before, huge, project.path())),
        "The new text of " + project.filePath(".env") + " would be larger than 1 MiB. Tessary left it as it was.");
    EXPECT_EQ(readAll(project.filePath(".env")), "DB_PASSWORD=old\n");
}

TEST(EnvFileStorage, ALinkToAFileInsideTheFolderIsFollowedAndKept)
{
    QTemporaryDir project;
    const QString target = test::writeFile(project.filePath("config/local.env"), "DB_PASSWORD=old\n");
    ASSERT_TRUE(QFile::link("config/local.env", project.filePath(".env")));
    EXPECT_EQ(refusal(syncEnvFile(before, after, project.path())), "<wrote 1>");
    // The link must still be a link to the same file; a rewrite that replaced .env itself would
    // turn it into a regular file.
    EXPECT_EQ(QFileInfo(project.filePath(".env")).symLinkTarget(), target);
    EXPECT_EQ(readAll(target), "DB_PASSWORD=\"new secret\"\n");
    // The folder of the target is checked too, as a leftover temporary could lie there.
    EXPECT_EQ(namesIn(project.filePath("config")), QStringList { "local.env" });
}

TEST(EnvFileStorage, TheRewriteKeepsModeAndOwner)
{
    ASSERT_EQ(::geteuid(), 0u) << "giving a file another owner needs root, as in CI";
    QTemporaryDir project;
    const QString path = test::writeFile(project.filePath(".env"), "DB_PASSWORD=old\n");
    // The file gets an owner other than root, because a new file made by this process would belong
    // to root and show that the owner was not carried over.
    ASSERT_EQ(::chown(QFile::encodeName(path), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path), 0640), 0);

    EXPECT_EQ(refusal(syncEnvFile(before, after, project.path())), "<wrote 1>");
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    // The mask removes the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits, so 0100640 becomes 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(path), "DB_PASSWORD=\"new secret\"\n");
}

TEST(EnvFileStorage, AFileChangedSinceItWasReadIsNotOverwritten)
{
    QTemporaryDir project;
    const QString path = test::writeFile(project.filePath(".env"), "DB_PASSWORD=old\n");
    // This snapshot is what the later replace compares the file with, so it has to be taken before
    // the edit.
    const auto contents = readProjectEnvFile(project.path());
    ASSERT_TRUE(contents.has_value() && contents->has_value());

    // An editor saved the file meanwhile.
    test::writeFile(path, "DB_PASSWORD=old\nADDED_BY_HAND=1\n");
    const auto replaced = replaceProjectEnvFile(**contents, "DB_PASSWORD=\"new\"\n");
    ASSERT_FALSE(replaced.has_value());
    EXPECT_EQ(replaced.error().message(), path + " changed while Tessary was updating it. Tessary left it as it was.");
    // The line added by hand must survive, and the refused text must not appear.
    EXPECT_EQ(readAll(path), "DB_PASSWORD=old\nADDED_BY_HAND=1\n");
}

TEST(EnvFileStorage, AFullDiskIsReportedAndTheOldFileStays)
{
    // A 16 KiB file system in a mount namespace of this thread alone, so it cannot outlive the test.
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
    // A new namespace starts with copies of the mounts, which may still pass changes on to the
    // original. Making them private keeps the small file system out of the rest of the machine.
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    QTemporaryDir project;
    const QByteArray mountPoint = QFile::encodeName(project.path());
    ASSERT_EQ(::mount("tmpfs", mountPoint, "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0700"), 0)
        << std::strerror(errno);

    const QString path = test::writeFile(project.filePath(".env"), "DB_PASSWORD=old\n");
    // 64 KiB cannot fit into the 16 KiB file system, yet it is far below the 1 MiB cap, so the
    // refusal comes from the disk and not from the size check.
    const auto large = vars({ { "DB_PASSWORD", "new" }, { "CERTIFICATE", QByteArray(64 * 1024, 'c') } });
    const auto result = syncEnvFile(before, large, project.path());
    EXPECT_EQ(refusal(result), "There is no space left on the disk to write " + path + ". Tessary left it as it was.");
    EXPECT_EQ(readAll(path), "DB_PASSWORD=old\n");
    EXPECT_EQ(namesIn(project.path()), QStringList { ".env" });
    // What was written went with the temporary: a change that fits is written.
    EXPECT_EQ(refusal(syncEnvFile(before, after, project.path())), "<wrote 1>");
    EXPECT_EQ(readAll(path), "DB_PASSWORD=\"new secret\"\n");

    // A mount point cannot be removed while in use, so this comes before the temporary folder is
    // deleted. The detach flag lets it succeed even if something still has the mount open.
    EXPECT_EQ(::umount2(mountPoint, MNT_DETACH), 0) << std::strerror(errno);
}

namespace {

// The probe callback receives just the stage it has reached, so the stage to stop at is handed
// over in this variable.
internal::EnvFileWriteStage killAt = internal::EnvFileWriteStage::contentWritten;

// SIGKILL cannot be caught, so no destructor or other tidying up runs after it, just as when a
// process is killed from outside.
void killHere(internal::EnvFileWriteStage stage)
{
    if (stage == killAt)
        ::raise(SIGKILL);
}

} // namespace

// What `git add .` would take from a Laravel project whose .gitignore is the framework's own: it covers
// .env, .env.backup and .env.production, and no other name beginning with .env.
QStringList untrackedInLaravelProject(const QString &project)
{
    QProcess git;
    git.setWorkingDirectory(project);
    git.start("git", { "status", "--porcelain", "--untracked-files=all" });
    EXPECT_TRUE(git.waitForFinished(30000)) << "git is missing";
    EXPECT_EQ(git.exitCode(), 0) << git.readAllStandardError().toStdString();
    return QString::fromUtf8(git.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// A failed ASSERT in here returns from this helper, not from the test that called it.
void makeLaravelRepository(const QString &project)
{
    test::writeFile(project + "/.gitignore",
        "/.phpunit.cache\n/node_modules\n/public/build\n/public/hot\n/public/storage\n/storage/*.key\n/vendor\n"
        ".env\n.env.backup\n.env.production\n.phpunit.result.cache\nHomestead.json\nHomestead.yaml\nauth.json\n"
        "npm-debug.log\nyarn-error.log\n/.fleet\n/.idea\n/.vscode\n");
    QProcess git;
    git.setWorkingDirectory(project);
    git.start("git", { "init", "-q" });
    ASSERT_TRUE(git.waitForFinished(30000) && git.exitCode() == 0) << git.readAllStandardError().toStdString();
}

TEST(EnvFileStorage, AKilledRewriteLeavesTheOldFileAndNoNameWithTheNewText)
{
    struct Case
    {
        const char *what;
        internal::EnvFileWriteStage stage;
        // Passed to the probe to make the writer use a temporary with a name from the start.
        bool namedTemporaryOnly;
        bool leavesATemporary;
    };
    const Case cases[] = {
        { "while the unnamed temporary is written", internal::EnvFileWriteStage::contentWritten, false, false },
        { "between the link and the rename", internal::EnvFileWriteStage::temporaryNamed, false, true },
        { "without unnamed temporaries", internal::EnvFileWriteStage::contentWritten, true, true },
    };
    for (const Case &c : cases) {
        QTemporaryDir project;
        makeLaravelRepository(project.path());
        const QString path = test::writeFile(project.filePath(".env"), "DB_PASSWORD=old\n");
        const QStringList untracked = untrackedInLaravelProject(project.path());
        // The baseline: .env itself is ignored, so another name in a later listing was left by the
        // writer.
        ASSERT_EQ(untracked, QStringList { "?? .gitignore" });

        // Set before the fork, so that the child starts with a copy of it.
        killAt = c.stage;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child alone. The parent's own probe stays untouched, so its rewrite
            // further down runs to the end.
            internal::envFileWriteProbe() = { killHere, c.namedTemporaryOnly };
            (void)syncEnvFile(before, after, project.path());
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If the chosen stage is not reached, the child leaves with status 3 and this fails. It
        // leaves through _exit so that it does not run the parent's destructors, which would
        // delete the project folder.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.what << ": status " << status;

        EXPECT_EQ(readAll(path), "DB_PASSWORD=old\n") << c.what;
        const QStringList left = untrackedInLaravelProject(project.path());
        if (c.leavesATemporary) {
            // Only for the moment of a rename, or where the file system has no unnamed files: named with the
            // writer's process id, no more readable than the .env itself, and gone with the next rewrite.
            ASSERT_EQ(left.size(), 2) << c.what << ": " << left.join(' ').toStdString();
            const QString name = left.at(0).mid(3);
            EXPECT_TRUE(name.startsWith(QStringLiteral(".env.tessary-%1-").arg(child))) << name.toStdString();
            EXPECT_EQ(QFile::permissions(project.filePath(name)), QFile::permissions(path));
        } else {
            EXPECT_EQ(left, untracked) << c.what;
        }

        // Runs in the parent after the child has died. "<wrote 1>" shows that the old text was
        // still there to change, and the next check that the dead writer's temporary is gone.
        EXPECT_EQ(refusal(syncEnvFile(before, after, project.path())), "<wrote 1>") << c.what;
        EXPECT_EQ(untrackedInLaravelProject(project.path()), untracked) << c.what;
        EXPECT_EQ(readAll(path), "DB_PASSWORD=\"new secret\"\n") << c.what;
    }
}
