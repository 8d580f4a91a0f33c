#include "services/creation/history/StarterThemeScaffold.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

using Starter = BuildConfiguration::SymlinkSettings::StarterTheme;

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Runs the command the way a build step does: one zsh command line.
int runInZsh(const QString &command, const QString &folder)
{
    QProcess zsh;
    zsh.setWorkingDirectory(folder);
    zsh.start(QStringLiteral("/bin/zsh"), { QStringLiteral("-f"), QStringLiteral("-c"), command });
    if (!zsh.waitForFinished(60000))
        return -1;
    return zsh.exitCode();
}

struct ScaffoldFixture : testing::Test
{
    QTemporaryDir root;
    BuildConfiguration::SymlinkSettings settings;

    void SetUp() override
    {
        settings.enabled = true;
        settings.themeName = QStringLiteral("my-cool_theme");
        settings.targetDirectory = root.filePath(QStringLiteral("themes"));
    }
    QString theme() const { return settings.linkPath(); }
    QString file(const QString &name) const { return QDir(theme()).filePath(name); }
};

TEST(StarterThemeNames, DerivedFromTheThemeName)
{
    EXPECT_EQ(starterThemeDisplayName(QStringLiteral("my-cool_theme")), QStringLiteral("My Cool Theme"));
    EXPECT_EQ(starterThemeDisplayName(QStringLiteral("my-API")), QStringLiteral("My Api"));
    EXPECT_EQ(starterThemeDisplayName(QStringLiteral("SHOP")), QStringLiteral("Shop"));
    EXPECT_EQ(starterThemeFunctionPrefix(QStringLiteral("my-cool_Theme")), QStringLiteral("my_cool_Theme"));
    EXPECT_EQ(starterThemeConstantPrefix(QStringLiteral("my-cool_theme")), QStringLiteral("MY_COOL_THEME"));
}

TEST_F(ScaffoldFixture, EachStarterWritesItsFiles)
{
    struct Case
    {
        Starter starter;
        QStringList written;
        QStringList empty;
        QStringList absent;
    };
    const Case cases[] = {
        { Starter::blank, { "style.css", "functions.php", "index.php" }, {}, { "header.php", "template-parts" } },
        { Starter::bricksChild, { "style.css", "functions.php" }, {}, { "index.php" } },
        { Starter::underscores, { "style.css", "functions.php", "index.php" },
            { "header.php", "footer.php", "sidebar.php", "template-parts/content.php",
                "template-parts/content-none.php" },
            {} },
    };
    for (const Case &c : cases) {
        QDir(theme()).removeRecursively();
        settings.starterTheme = c.starter;
        const QString command = starterThemeCommand(settings);
        ASSERT_EQ(runInZsh(command, root.path()), 0) << command.toStdString();
        for (const QString &name : c.written)
            EXPECT_TRUE(readText(file(name)).endsWith(QLatin1Char('\n'))) << name.toStdString();
        for (const QString &name : c.empty)
            EXPECT_EQ(QFileInfo(file(name)).size(), 0) << name.toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(QFileInfo::exists(file(name))) << name.toStdString();
    }
}

TEST_F(ScaffoldFixture, TheFilesHoldTheStartersTexts)
{
    settings.starterTheme = Starter::blank;
    ASSERT_EQ(runInZsh(starterThemeCommand(settings), root.path()), 0);
    EXPECT_EQ(readText(file("style.css")),
        QStringLiteral("/*\nTheme Name: My Cool Theme\nDescription: A custom WordPress theme\nVersion: 1.0.0\n*/\n"));
    EXPECT_EQ(readText(file("functions.php")),
        QStringLiteral("<?php\n/**\n * My Cool Theme Theme Functions\n */\n\n// Enqueue styles\nfunction "
                       "my_cool_theme_enqueue_styles() {\n    wp_enqueue_style('theme-style', get_stylesheet_uri(), "
                       "array(), '1.0.0');\n}\nadd_action('wp_enqueue_scripts', 'my_cool_theme_enqueue_styles');\n"));

    settings.starterTheme = Starter::underscores;
    ASSERT_EQ(runInZsh(starterThemeCommand(settings), root.path()), 0);
    const QString functions = readText(file("functions.php"));
    EXPECT_TRUE(functions.contains(QStringLiteral("if (!defined('MY_COOL_THEME_VERSION')) {")))
        << functions.toStdString();
    EXPECT_TRUE(functions.contains(QStringLiteral("esc_html__('Primary', 'my-cool_theme')")));
    EXPECT_TRUE(functions.contains(QStringLiteral("wp_enqueue_style('my-cool_theme-style'")));
    EXPECT_TRUE(readText(file("style.css")).contains(QStringLiteral("Text Domain: my-cool_theme\n*/\n")));
    EXPECT_TRUE(
        readText(file("index.php")).startsWith(QStringLiteral("<?php get_header(); ?>\n\n<main id=\"primary\"")));
}

TEST_F(ScaffoldFixture, AnAwkwardFolderPathIsNamedExactly)
{
    settings.targetDirectory = root.filePath(QStringLiteral("a \"b\" $HOME `x` \\c"));
    settings.repoFolderName = QStringLiteral("repo-folder");
    settings.starterTheme = Starter::underscores;
    ASSERT_EQ(runInZsh(starterThemeCommand(settings), root.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(
        root.filePath(QStringLiteral("a \"b\" $HOME `x` \\c/repo-folder/template-parts/content.php"))));
    // Only the folder takes the repository folder's name.
    EXPECT_TRUE(readText(file("style.css")).contains(QStringLiteral("Theme Name: My Cool Theme")));
}

TEST_F(ScaffoldFixture, OverwriteRemovesOnlyWhatExistsAndReuseKeepsOtherFiles)
{
    settings.starterTheme = Starter::underscores;
    settings.overwriteExisting = true;
    EXPECT_TRUE(starterThemeCommand(settings).startsWith(QStringLiteral("mkdir -p \"")));

    test::writeFile(file("keep.txt"), "mine");
    test::writeFile(file("header.php"), "<?php // mine");
    test::writeFile(file("style.css"), "old");
    EXPECT_TRUE(starterThemeCommand(settings).startsWith(QStringLiteral("rm -rf \"")));

    settings.overwriteExisting = false;
    ASSERT_EQ(runInZsh(starterThemeCommand(settings), root.path()), 0);
    EXPECT_EQ(readText(file("keep.txt")), QStringLiteral("mine"));
    EXPECT_EQ(readText(file("header.php")), QStringLiteral("<?php // mine"));
    EXPECT_TRUE(readText(file("style.css")).startsWith(QStringLiteral("/*\nTheme Name: My Cool Theme")));

    settings.overwriteExisting = true;
    ASSERT_EQ(runInZsh(starterThemeCommand(settings), root.path()), 0);
    EXPECT_FALSE(QFileInfo::exists(file("keep.txt")));
    EXPECT_EQ(QFileInfo(file("header.php")).size(), 0);
}

} // namespace
