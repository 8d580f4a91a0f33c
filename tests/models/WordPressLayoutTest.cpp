#include "models/WordPressLayout.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(TESSARY_SOURCE_DIR "/tests/models/fixtures/") + QLatin1String(name);
}

// Builds a site in a temporary folder from a list of relative paths; a path ending in "/" is a folder.
class Site
{
public:
    explicit Site(std::initializer_list<const char *> entries, const QByteArray &composer = {})
    {
        for (const char *entry : entries) {
            const QString relative = QString::fromUtf8(entry);
            if (relative.endsWith(QLatin1Char('/')))
                QDir().mkpath(path() + QLatin1Char('/') + relative);
            else
                test::writeFile(path() + QLatin1Char('/') + relative, "<?php\n");
        }
        if (!composer.isNull())
            test::writeFile(path() + QStringLiteral("/composer.json"), composer);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(WordPressLayout, FixtureSites)
{
    EXPECT_EQ(detectWordPressLayout(fixture("wordpress-standard")), WordPressLayout::standard);
    EXPECT_EQ(detectWordPressLayout(fixture("bedrock")), WordPressLayout::bedrock);
    EXPECT_EQ(detectWordPressLayout(fixture("woocommerce")), WordPressLayout::standard);
    EXPECT_EQ(detectWordPressLayout(fixture("does-not-exist")), WordPressLayout::standard);

    EXPECT_FALSE(detectWooCommerce(fixture("wordpress-standard")));
    EXPECT_TRUE(detectWooCommerce(fixture("woocommerce")));
    EXPECT_TRUE(detectWooCommerce(fixture("bedrock")));

    EXPECT_EQ(contentDirectory(WordPressLayout::standard), QStringLiteral("wp-content"));
    EXPECT_EQ(contentDirectory(WordPressLayout::bedrock), QStringLiteral("web/app"));
}

TEST(WordPressLayout, BedrockRules)
{
    // The folder trio alone makes a Bedrock site ...
    EXPECT_EQ(detectWordPressLayout(Site({"web/app/", "web/wp-config.php", "config/application.php"}).path()),
        WordPressLayout::bedrock);
    // ... but not with wp-config.php at the root instead of under web.
    EXPECT_EQ(detectWordPressLayout(Site({"web/app/", "wp-config.php", "config/application.php"}).path()),
        WordPressLayout::standard);
    // The autoloader alone is enough.
    EXPECT_EQ(detectWordPressLayout(Site({"web/app/mu-plugins/bedrock-autoloader.php"}).path()), WordPressLayout::bedrock);
    // composer.json must name the package as a JSON string.
    EXPECT_EQ(detectWordPressLayout(Site({}, R"({"require":{"roots/bedrock-autoloader":"^1"}})").path()),
        WordPressLayout::bedrock);
    EXPECT_EQ(detectWordPressLayout(Site({}, R"({"description":"uses roots/bedrock-autoloader"})").path()),
        WordPressLayout::standard);
    // A composer.json that is not UTF-8 counts as absent.
    EXPECT_EQ(detectWordPressLayout(Site({}, "{\"roots/bedrock-autoloader\": \"\xff\xfe\"}").path()),
        WordPressLayout::standard);
}

TEST(WordPressLayout, WooCommerceRules)
{
    // A must-use plugin counts.
    EXPECT_TRUE(detectWooCommerce(Site({"wp-content/mu-plugins/woocommerce/"}).path()));
    // In a Bedrock site the plugin is looked for under web/app, not under wp-content.
    EXPECT_FALSE(detectWooCommerce(
        Site({"web/app/mu-plugins/bedrock-autoloader.php", "wp-content/plugins/woocommerce/"}).path()));
    EXPECT_TRUE(detectWooCommerce(Site({"web/app/mu-plugins/bedrock-autoloader.php", "web/app/plugins/woocommerce/"}).path()));
    // composer.json names either package as a JSON string.
    EXPECT_TRUE(detectWooCommerce(Site({}, R"({"require":{"wpackagist-plugin/woocommerce":"*"}})").path()));
    EXPECT_TRUE(detectWooCommerce(Site({}, R"({"require":{"woocommerce/woocommerce":"*"}})").path()));
    EXPECT_FALSE(detectWooCommerce(Site({}, R"({"require":{"woocommerce/woocommerce-blocks":"*"}})").path()));
    EXPECT_FALSE(detectWooCommerce(Site({"wp-content/plugins/woocommerce-payments/"}).path()));
}
