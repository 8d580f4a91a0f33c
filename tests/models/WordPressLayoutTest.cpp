#include "models/WordPressLayout.h"

#include "DetectionFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <list>

#include <gtest/gtest.h>

using namespace tessary;

using test::fixturePath;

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

    EXPECT_EQ(contentDirectory(WordPressLayout::standard), QStringLiteral("wp-content"));
    EXPECT_EQ(contentDirectory(WordPressLayout::bedrock), QStringLiteral("web/app"));
}

TEST(WordPressLayout, BedrockRules)
{
    // The folder trio alone makes a Bedrock site ...
    EXPECT_EQ(detectWordPressLayout(site({"web/app/", "web/wp-config.php", "config/application.php"})),
        WordPressLayout::bedrock);
    // ... but not with wp-config.php at the root instead of under web.
    EXPECT_EQ(detectWordPressLayout(site({"web/app/", "wp-config.php", "config/application.php"})),
        WordPressLayout::standard);
    // The autoloader alone is enough.
    EXPECT_EQ(detectWordPressLayout(site({"web/app/mu-plugins/bedrock-autoloader.php"})), WordPressLayout::bedrock);
    // composer.json must name the package as a JSON string.
    EXPECT_EQ(detectWordPressLayout(site({}, R"({"require":{"roots/bedrock-autoloader":"^1"}})")),
        WordPressLayout::bedrock);
    EXPECT_EQ(detectWordPressLayout(site({}, R"({"description":"uses roots/bedrock-autoloader"})")),
        WordPressLayout::standard);
    // A composer.json that is not UTF-8 counts as absent.
    EXPECT_EQ(detectWordPressLayout(site({}, "{\"roots/bedrock-autoloader\": \"\xff\xfe\"}")),
        WordPressLayout::standard);
}

TEST(WordPressLayout, WooCommerceRules)
{
    // A must-use plugin counts.
    EXPECT_TRUE(detectWooCommerce(site({"wp-content/mu-plugins/woocommerce/"})));
    // In a Bedrock site the plugin is looked for under web/app, not under wp-content.
    EXPECT_FALSE(detectWooCommerce(
        site({"web/app/mu-plugins/bedrock-autoloader.php", "wp-content/plugins/woocommerce/"})));
    EXPECT_TRUE(detectWooCommerce(site({"web/app/mu-plugins/bedrock-autoloader.php", "web/app/plugins/woocommerce/"})));
    // composer.json names either package as a JSON string.
    EXPECT_TRUE(detectWooCommerce(site({}, R"({"require":{"wpackagist-plugin/woocommerce":"*"}})")));
    EXPECT_TRUE(detectWooCommerce(site({}, R"({"require":{"woocommerce/woocommerce":"*"}})")));
    EXPECT_FALSE(detectWooCommerce(site({}, R"({"require":{"woocommerce/woocommerce-blocks":"*"}})")));
    EXPECT_FALSE(detectWooCommerce(site({"wp-content/plugins/woocommerce-payments/"})));
}
