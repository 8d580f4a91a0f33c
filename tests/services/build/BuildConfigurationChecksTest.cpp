/*
 * Holds the build configuration's folder checks to exact answers on real temporary directories.
 * The target folder test puts a file, a folder and a dangling link side by side in one tree, so
 * its cases differ only in the configuration and flag passed in. The link path test asks the same
 * question before and after the linked name comes into being.
 */
#include "services/build/BuildConfigurationChecks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

BuildConfiguration configurationIn(const QString &folder, const QString &name)
{
    BuildConfiguration c;
    c.targetDirectory = QUrl::fromLocalFile(folder);
    c.projectName = name;
    return c;
}

} // namespace

TEST(BuildConfigurationChecksTest, TargetFolderChecksComeInOrder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath("file");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(root.path()).mkdir("shop"));
    // The link points at a name that is never created. A check that follows links would find
    // nothing there, yet the name is taken, as the "dangling" case below expects.
    ASSERT_TRUE(QFile::link(root.filePath("nowhere"), root.filePath("dangling")));

    EXPECT_EQ(targetDirectoryError(configurationIn(root.filePath("missing"), "x"), false), "Directory does not exist");
    EXPECT_EQ(targetDirectoryError(configurationIn(file, "x"), false), "Path is not a directory");
    EXPECT_EQ(targetDirectoryError(configurationIn(root.path(), "new"), false), std::nullopt);
    EXPECT_EQ(targetDirectoryError(configurationIn(root.path(), ""), false), std::nullopt)
        << "no name yet: only the folder counts";
    EXPECT_EQ(
        targetDirectoryError(configurationIn(root.path(), "shop"), false), "A folder named 'shop' already exists");
    EXPECT_EQ(
        targetDirectoryError(configurationIn(root.path(), "file"), false), "A folder named 'file' already exists");
    EXPECT_EQ(targetDirectoryError(configurationIn(root.path(), "dangling"), false),
        "A folder named 'dangling' already exists");
    // The configuration that was refused above passes once the second argument is true.
    EXPECT_EQ(targetDirectoryError(configurationIn(root.path(), "shop"), true), std::nullopt);

    // The folder is spelled with "/./" at its end while the approval holds the cleaned path, so
    // the two meet only if the check compares normalised paths.
    BuildConfiguration approved = configurationIn(root.path() + "/./", "shop");
    approved.overwriteApprovedPath = QDir::cleanPath(root.filePath("shop"));
    EXPECT_EQ(targetDirectoryError(approved, false), std::nullopt);
    approved.projectName = "file";
    EXPECT_EQ(targetDirectoryError(approved, false), "A folder named 'file' already exists")
        << "the approval was for another folder";
}

TEST(BuildConfigurationChecksTest, LinkPathExistsOnlyForSomethingThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    BuildConfiguration::SymlinkSettings link;
    EXPECT_FALSE(linkPathExists(link));
    link.targetDirectory = root.path();
    link.themeName = "theme";
    EXPECT_FALSE(linkPathExists(link));
    ASSERT_TRUE(QDir(root.path()).mkdir("theme"));
    EXPECT_TRUE(linkPathExists(link));
}
