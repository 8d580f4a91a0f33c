#include "services/activity/ActivityFileWriter.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace tessary;
using Temporary = ActivityFileWriter::Temporary;

namespace {

class ActivityFileWriterTest : public testing::TestWithParam<Temporary>
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }
    QString recordPath() const { return path(QStringLiteral("activity-events.json")); }

    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QByteArray contents(const QString &file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static mode_t modeOf(const QString &file)
    {
        struct stat status
        {
        };
        return stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    QTemporaryDir folder;
    ActivityFileWriter writer { recordPath() + QStringLiteral(".tmp"), GetParam() };
};

// Dies by SIGKILL the moment the file being written grows past 4 KiB, as a process killed mid-write
// does: the size limit raises SIGXFSZ inside write(), and its handler kills the process.
[[noreturn]] void dieMidWrite(const ActivityFileWriter &writer, const QString &path, const QByteArray &bytes)
{
    std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
    const rlimit limit { 4096, RLIM_INFINITY };
    setrlimit(RLIMIT_FSIZE, &limit);
    (void)writer.replace(path, bytes);
    std::_Exit(0);
}

} // namespace

TEST_P(ActivityFileWriterTest, ReplacesWholeAndPrivateLeavingNothingBeside)
{
    const mode_t previousMask = umask(0);
    test::writeFile(recordPath(), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(recordPath()).constData(), 0644), 0);
    const auto written = writer.replace(recordPath(), "new record");
    umask(previousMask);
    ASSERT_TRUE(written) << written.error().message().toStdString();
    EXPECT_EQ(contents(recordPath()), "new record");
    EXPECT_EQ(modeOf(recordPath()), 0600u);
    EXPECT_EQ(files(), QStringList { QStringLiteral("activity-events.json") });

    // A folder that cannot be written to says so and keeps the old file.
    const auto failed = ActivityFileWriter(path(QStringLiteral("missing/x.tmp")), GetParam())
                            .replace(path(QStringLiteral("missing/x")), "x");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message().contains(QStringLiteral("missing"))) << failed.error().message().toStdString();
}

TEST_P(ActivityFileWriterTest, AProcessKilledMidWriteLeavesTheOldFileAndNothingStartUpKeeps)
{
    // The child forks from here and writes into this test's folder (the re-executing style would
    // make a folder of its own).
    GTEST_FLAG_SET(death_test_style, "fast");
    test::writeFile(recordPath(), "old record");
    const QByteArray big(64 * 1024, 'x');
    EXPECT_EXIT(dieMidWrite(writer, recordPath(), big), testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(contents(recordPath()), "old record");
    if (GetParam() == Temporary::unnamedWhereSupported) {
        // The unnamed temporary went with the process.
        EXPECT_EQ(files(), QStringList { QStringLiteral("activity-events.json") });
    } else {
        EXPECT_EQ(contents(writer.temporaryPath()).size(), 4096);
    }
    writer.removeLeftovers(recordPath());
    EXPECT_EQ(files(), QStringList { QStringLiteral("activity-events.json") });

    // The next write goes through as if nothing had happened.
    ASSERT_TRUE(writer.replace(recordPath(), big));
    EXPECT_EQ(contents(recordPath()), big);
    EXPECT_EQ(files(), QStringList { QStringLiteral("activity-events.json") });
}

TEST_P(ActivityFileWriterTest, KeepsACopyUnderASecondName)
{
    test::writeFile(recordPath(), "damaged");
    const QString aside = path(QStringLiteral("activity-events.damaged-1.json"));
    ASSERT_TRUE(writer.keepCopy(recordPath(), aside));
    ASSERT_TRUE(writer.replace(recordPath(), "new"));
    EXPECT_EQ(contents(aside), "damaged");
    EXPECT_EQ(contents(recordPath()), "new");
    EXPECT_FALSE(writer.keepCopy(path(QStringLiteral("absent.json")), path(QStringLiteral("copy.json"))));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, ActivityFileWriterTest,
    testing::Values(Temporary::unnamedWhereSupported, Temporary::named),
    [](const testing::TestParamInfo<Temporary> &param) {
        return param.param == Temporary::named ? std::string("Named") : std::string("Unnamed");
    });
