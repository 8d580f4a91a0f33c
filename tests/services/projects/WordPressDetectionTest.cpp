#include "services/projects/WordPressDetection.h"

#include "DetectionFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <list>

#include <gtest/gtest.h>

using namespace tessary;

using test::fixturePath;
using Kind = WordPressLinkedFolderKind;

namespace {

// A site in a temporary folder, with an optional composer.json.
QString site(std::initializer_list<const char *> entries, const QByteArray &composer = {})
{
    static std::list<test::ScratchFolder> sites; // kept to the end of the run so that the path stays valid
    test::ScratchFolder &folder = sites.emplace_back(entries);
    if (!composer.isNull())
        folder.add("composer.json", composer);
    return folder.path();
}

void link(const QString &target, const QString &linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()), 0)
        << linkPath.toStdString();
}

} // namespace

TEST(WordPressLayout, FixtureSites)
{
    EXPECT_EQ(detectWordPressLayout(fixturePath("wordpress-standard")), WordPressLayout::standard);
    EXPECT_EQ(detectWordPressLayout(fixturePath("bedrock")), WordPressLayout::bedrock);
    EXPECT_EQ(detectWordPressLayout(fixturePath("woocommerce")), WordPressLayout::standard);
    EXPECT_EQ(detectWordPressLayout(fixturePath("does-not-exist")), WordPressLayout::standard);

    EXPECT_FALSE(detectWooCommerce(fixturePath("wordpress-standard")));
    EXPECT_TRUE(detectWooCommerce(fixturePath("woocommerce")));
    EXPECT_TRUE(detectWooCommerce(fixturePath("bedrock")));
}

TEST(WordPressLayout, BedrockRules)
{
    // The folder trio alone makes a Bedrock site ...
    EXPECT_EQ(detectWordPressLayout(site({ "web/app/", "web/wp-config.php", "config/application.php" })),
        WordPressLayout::bedrock);
    // ... but not with wp-config.php at the root instead of under web.
    EXPECT_EQ(detectWordPressLayout(site({ "web/app/", "wp-config.php", "config/application.php" })),
        WordPressLayout::standard);
    // The autoloader alone is enough.
    EXPECT_EQ(detectWordPressLayout(site({ "web/app/mu-plugins/bedrock-autoloader.php" })), WordPressLayout::bedrock);
    // composer.json must name the package as a JSON string.
    EXPECT_EQ(
        detectWordPressLayout(site({}, R"({"require":{"roots/bedrock-autoloader":"^1"}})")), WordPressLayout::bedrock);
    EXPECT_EQ(detectWordPressLayout(site({}, R"({"description":"uses roots/bedrock-autoloader"})")),
        WordPressLayout::standard);
    // A composer.json that is not UTF-8 counts as absent.
    EXPECT_EQ(
        detectWordPressLayout(site({}, "{\"roots/bedrock-autoloader\": \"\xff\xfe\"}")), WordPressLayout::standard);
}

TEST(WordPressLayout, WooCommerceRules)
{
    // A must-use plugin counts.
    EXPECT_TRUE(detectWooCommerce(site({ "wp-content/mu-plugins/woocommerce/" })));
    // In a Bedrock site the plugin is looked for under web/app, not under wp-content.
    EXPECT_FALSE(
        detectWooCommerce(site({ "web/app/mu-plugins/bedrock-autoloader.php", "wp-content/plugins/woocommerce/" })));
    EXPECT_TRUE(
        detectWooCommerce(site({ "web/app/mu-plugins/bedrock-autoloader.php", "web/app/plugins/woocommerce/" })));
    // composer.json names either package as a JSON string.
    EXPECT_TRUE(detectWooCommerce(site({}, R"({"require":{"wpackagist-plugin/woocommerce":"*"}})")));
    EXPECT_TRUE(detectWooCommerce(site({}, R"({"require":{"woocommerce/woocommerce":"*"}})")));
    EXPECT_FALSE(detectWooCommerce(site({}, R"({"require":{"woocommerce/woocommerce-blocks":"*"}})")));
    EXPECT_FALSE(detectWooCommerce(site({ "wp-content/plugins/woocommerce-payments/" })));
}

TEST(WordPressLinkedFolderDetection, DetectFindsLinksIntoTheRepository)
{
    QTemporaryDir root;
    const QString site = root.path() + QStringLiteral("/site");
    const QString repo = root.path() + QStringLiteral("/repo");
    QDir().mkpath(repo + QStringLiteral("/themes/acme"));
    QDir().mkpath(repo + QStringLiteral("/plugins/shop"));
    QDir().mkpath(root.path() + QStringLiteral("/repo-old/themes/acme"));
    QDir().mkpath(site + QStringLiteral("/wp-content/themes/real-theme"));

    const QString themes = site + QStringLiteral("/wp-content/themes");
    const QString plugins = site + QStringLiteral("/wp-content/plugins");
    link(repo + QStringLiteral("/themes/acme"), themes + QStringLiteral("/zeta")); // absolute, into the repo
    link(QStringLiteral("../../../repo"), themes + QStringLiteral("/alpha")); // relative, the root itself
    link(root.path() + QStringLiteral("/repo-old/themes/acme"),
        themes + QStringLiteral("/old")); // sibling with a longer name
    link(QStringLiteral("/nowhere/at/all"), themes + QStringLiteral("/dangling")); // outside, and broken
    link(QStringLiteral("../../../repo/plugins/./shop/../shop"),
        plugins + QStringLiteral("/.shop")); // hidden, with . and ..
    link(repo + QStringLiteral("/plugins/missing"), plugins + QStringLiteral("/gone")); // into the repo but dangling

    const QList<WordPressLinkedFolder> expected = { { Kind::theme, QStringLiteral("alpha"), {} },
        { Kind::theme, QStringLiteral("zeta"), QStringLiteral("themes/acme") },
        { Kind::plugin, QStringLiteral(".shop"), QStringLiteral("plugins/shop") },
        { Kind::plugin, QStringLiteral("gone"), QStringLiteral("plugins/missing") } };
    EXPECT_EQ(detectWordPressLinkedFolders(site, repo), expected);
    // The repository path is made absolute and cleaned first.
    EXPECT_EQ(detectWordPressLinkedFolders(site, repo + QStringLiteral("/themes/..")), expected);
    EXPECT_EQ(detectWordPressLinkedFolders(site, repo + QStringLiteral("/")), expected);
}

TEST(WordPressLinkedFolderDetection, DetectInBedrockAndWithoutFolders)
{
    QTemporaryDir root;
    const QString site = root.path() + QStringLiteral("/site");
    const QString repo = root.path() + QStringLiteral("/repo");
    QDir().mkpath(repo);
    test::writeFile(site + QStringLiteral("/web/app/mu-plugins/bedrock-autoloader.php"), "<?php\n");
    link(repo, site + QStringLiteral("/web/app/plugins/shop"));
    link(repo, site + QStringLiteral("/wp-content/plugins/ignored"));
    EXPECT_EQ(detectWordPressLinkedFolders(site, repo),
        (QList<WordPressLinkedFolder> { { Kind::plugin, QStringLiteral("shop"), {} } }));

    EXPECT_TRUE(detectWordPressLinkedFolders(root.path() + QStringLiteral("/no-site"), repo).isEmpty());

    // A themes folder that cannot be listed is passed over; the plugins are still found.
    QDir().mkpath(site + QStringLiteral("/web/app/themes"));
    link(repo, site + QStringLiteral("/web/app/themes/acme"));
    QFile::setPermissions(site + QStringLiteral("/web/app/themes"), QFileDevice::Permissions());
    const bool runsAsRoot = ::geteuid() == 0; // root reads folders whatever their mode
    const QList<WordPressLinkedFolder> found = detectWordPressLinkedFolders(site, repo);
    QFile::setPermissions(
        site + QStringLiteral("/web/app/themes"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(found.size(), runsAsRoot ? 2 : 1);
    EXPECT_EQ(found.last(), (WordPressLinkedFolder { Kind::plugin, QStringLiteral("shop"), {} }));
}
