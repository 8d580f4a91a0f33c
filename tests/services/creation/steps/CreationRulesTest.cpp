#include "services/creation/steps/CreationRules.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

TEST(CreationRules, HerdPHPCommandRewritesOnlyComposerAndPhp)
{
    const QString php = "\"$HOME/Library/Application Support/Herd/bin/php82\"";
    const struct
    {
        QString command;
        QString expected;
    } cases[] = {
        { "composer install", php + " \"$HOME/Library/Application Support/Herd/bin/composer\" install" },
        { "php artisan migrate", php + " artisan migrate" },
        { "composer", "composer" },
        { "phpunit", "phpunit" },
        { "npm run build", "npm run build" },
        { " php artisan", " php artisan" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreationRules::herdPHPCommand(c.command, "8.2"), c.expected) << qPrintable(c.command);
}

TEST(CreationRules, ProjectNameFromRepoUrl)
{
    const struct
    {
        QString url;
        QString name;
    } cases[] = {
        { "host:owner/repo.git", "repo" },
        { "https://github.com/acme/shop.git\n", "shop" },
        { "https://example.test/acme/repo.git/", "repogit" },
        { "https://example.test/acme/my repo!", "myrepo" },
        { "git@example.test:acme/Café_1-x", "Café_1-x" },
        { "", "project" },
        { "   ", "project" },
        { "/:/", "project" },
        { "https://example.test/$(rm -rf ~)", "rm-rf" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreationRules::projectNameFromRepoUrl(c.url), c.name) << qPrintable(c.url);
}

TEST(CreationRules, InstallItemNameAndFolderNames)
{
    EXPECT_EQ(CreationRules::installItemName("https://example.test/zips/theme.zip?ver=2"), "theme.zip");
    EXPECT_EQ(CreationRules::installItemName("?x/y/plugin.zip"), "plugin.zip");
    EXPECT_EQ(CreationRules::installItemName("~/zips/theme.zip"), "theme.zip");
    EXPECT_EQ(CreationRules::installItemName("woocommerce?x"), "woocommerce?x");

    for (const QString name : { ".hidden", "a/b", "c:d", "" })
        EXPECT_FALSE(CreationRules::isValidFolderName(name)) << qPrintable(name);
    EXPECT_TRUE(CreationRules::isValidFolderName("my theme"));
}

TEST(CreationRules, LayoutsInRemoteRoot)
{
    using Entry = FileSyncService::RemoteDirectoryEntry;
    auto entries = [](const QStringList &names) {
        QList<Entry> list;
        for (const QString &name : names)
            list.append(Entry { name, name, false });
        return list;
    };
    EXPECT_EQ(CreationRules::layoutsInRemoteRoot(entries({ "web", "wp-content", "config" })),
        QList<WordPressLayout> { WordPressLayout::standard });
    EXPECT_EQ(CreationRules::layoutsInRemoteRoot(entries({ "web", "config" })),
        QList<WordPressLayout> { WordPressLayout::bedrock });
    EXPECT_TRUE(CreationRules::layoutsInRemoteRoot(entries({ "web", "index.php" })).isEmpty());
}

TEST(CreationRules, RemoveDescendantPathsKeepsTheFolderAndLookAlikes)
{
    const QSet<QString> paths = { "wp-content", "wp-content/uploads", "wp-content/themes/a", "wp-content-old", "web" };
    EXPECT_EQ(CreationRules::removeDescendantPaths(paths, "wp-content"),
        (QSet<QString> { "wp-content", "wp-content-old", "web" }));
    EXPECT_EQ(CreationRules::removeDescendantPaths(paths, "web"), paths);
}

TEST(CreationRules, OutputPercentage)
{
    EXPECT_EQ(CreationRules::outputPercentage("Downloading 45% ... 67%"), 0.67);
    EXPECT_EQ(CreationRules::outputPercentage("150%"), std::nullopt);
    EXPECT_EQ(CreationRules::outputPercentage("1000%"), 0.0);
    EXPECT_EQ(CreationRules::outputPercentage("no figures"), std::nullopt);
    EXPECT_EQ(CreationRules::outputPercentage("12% " + QString(1500, 'x')), std::nullopt);
}

TEST(CreationRules, DefaultThemeRepoDirectoryIsWrittenWithTilde)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    EXPECT_EQ(CreationRules::defaultThemeRepoDirectory(defaults), "~/Repos");
    defaults.setString("themeRepoDirectory", QDir::homePath() + "/Code/themes");
    EXPECT_EQ(CreationRules::defaultThemeRepoDirectory(defaults), "~/Code/themes");
    defaults.setString("themeRepoDirectory", "/srv/themes");
    EXPECT_EQ(CreationRules::defaultThemeRepoDirectory(defaults), "/srv/themes");
}

TEST(CreationRules, SshTargetsThatSshWouldReadAsOptionsAreRefused)
{
    const struct
    {
        QString user, host, key, jump;
        bool refused;
    } cases[] = {
        { "deploy", "example.test", "", "", false },
        { "deploy", "example.test", "~/.ssh/id ed25519", "me@bastion:2222, you@inner", false },
        { "-oProxyCommand=touch /tmp/x", "example.test", "", "", true },
        { "deploy", "-oProxyCommand=touch /tmp/x", "", "", true },
        { "deploy", "  -p22", "", "", true },
        { "deploy", "example.test", "/keys/it's", "", true },
        { "deploy", "example.test", "", "a@b\"", true },
        { "deploy", "example.test", "", "a@b,-oProxyCommand=x", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreationRules::sshTargetError(c.user, c.host, c.key, c.jump).has_value(), c.refused)
            << c.user.toStdString() << " " << c.host.toStdString() << " " << c.key.toStdString() << " "
            << c.jump.toStdString();
}

TEST(CreationRules, CloneAddressesAndBranches)
{
    const struct
    {
        QString url;
        bool refused;
    } urls[] = {
        { "https://github.com/acme/shop.git", false },
        { "git@github.com:acme/shop.git", false },
        { "ssh://git@example.test:2222/acme/shop.git", false },
        { "file:///srv/git/shop.git", false },
        { "/srv/git/shop.git", false },
        { "ext::sh -c touch% /tmp/pwned", true },
        { "fd::17", true },
        { "-u/tmp/x", true },
        { "gopher://example.test/shop.git", true },
        { "", true },
    };
    for (const auto &c : urls)
        EXPECT_EQ(CreationRules::cloneUrlError(c.url).has_value(), c.refused) << c.url.toStdString();

    EXPECT_FALSE(CreationRules::cloneBranchError("").has_value());
    EXPECT_FALSE(CreationRules::cloneBranchError("feature/x-1").has_value());
    for (const QString branch : { "--upload-pack=touch /tmp/x", "-b", "release 2", "a\tb" })
        EXPECT_TRUE(CreationRules::cloneBranchError(branch).has_value()) << qPrintable(branch);
}

} // namespace
