#include "services/creation/run/BuildFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

TEST(BuildFolderTest, TellsWhetherAFolderHasContent)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct
    {
        const char *name;
        QStringList entries;
        bool hasContent;
    } cases[] = {
        { "empty", {}, false },
        { "only .DS_Store", { QStringLiteral(".DS_Store") }, false },
        { "hidden entries", { QStringLiteral(".DS_Store"), QStringLiteral(".idea/") }, false },
        { "a git repository", { QStringLiteral(".git/") }, true },
        { "a plain file", { QStringLiteral("index.php") }, true },
        { "a folder", { QStringLiteral("src/") }, true },
    };
    for (const auto &c : cases) {
        const QString folder = root.filePath(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &entry : c.entries) {
            if (entry.endsWith(u'/'))
                ASSERT_TRUE(QDir(folder).mkdir(entry.chopped(1)));
            else
                touch(QDir(folder).filePath(entry));
        }
        EXPECT_EQ(BuildFolder::hasContent(folder), c.hasContent) << c.name;
    }
    EXPECT_FALSE(BuildFolder::hasContent(root.filePath(QStringLiteral("missing"))));
}

// Removal takes the whole tree, but never what a symbolic link inside it points to.
TEST(BuildFolderTest, RemovesATreeWithoutFollowingLinks)
{
    QTemporaryDir root;
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    touch(QDir(outside).filePath(QStringLiteral("keep.txt")));
    const QString tree = root.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a/b")));
    touch(tree + QStringLiteral("/a/b/file"));
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/a/link")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere")), tree + QStringLiteral("/dangling")));
    EXPECT_TRUE(BuildFolder::exists(tree + QStringLiteral("/dangling")));

    const auto removed = test::await(BuildFolder::removeTreeInBackground(tree));
    EXPECT_TRUE(removed.has_value());
    EXPECT_FALSE(BuildFolder::exists(tree));
    EXPECT_TRUE(QFile::exists(QDir(outside).filePath(QStringLiteral("keep.txt"))));
    EXPECT_FALSE(BuildFolder::exists(root.filePath(QStringLiteral("missing"))));
}

TEST(BuildFolderTest, AbbreviatesTheHomeFolder)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(BuildFolder::withHomeAbbreviated(home + QStringLiteral("/Herd/site")), QStringLiteral("~/Herd/site"));
    EXPECT_EQ(BuildFolder::withHomeAbbreviated(home), QStringLiteral("~"));
    EXPECT_EQ(BuildFolder::withHomeAbbreviated(home + QStringLiteral("x/site")), home + QStringLiteral("x/site"));
    EXPECT_EQ(BuildFolder::withHomeAbbreviated(QStringLiteral("/srv/site")), QStringLiteral("/srv/site"));
}

} // namespace
