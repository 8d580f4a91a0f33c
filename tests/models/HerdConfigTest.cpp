/*
 * Pins how HerdConfig::decode turns JSON text into sites and settings: a missing or null optional
 * value reads as nullopt, while a part of the wrong shape fails the whole decode.
 */
#include "models/HerdConfig.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(HerdConfigTest, DecodesWhatTheFileHoldsAndIgnoresOtherKeys)
{
    // The list of sites is enough on its own, and an empty one equals a default HerdConfig.
    const auto empty = HerdConfig::decode(R"({"sites":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, HerdConfig {});

    const auto full = HerdConfig::decode(R"({"sites":[
        {"name":"blog","path":"/srv/blog","secure":true,"extra":1},
        {"name":"shop","path":"/srv/shop","secure":null},
        {"name":"blog","path":"/srv/blog2"}],
        "phpVersion":null,"servicesPath":"/srv/services","other":{"x":1}})");
    ASSERT_TRUE(full.has_value()) << full.error().message().toStdString();
    // Both "blog" entries survive in file order, so a name is not a unique key.
    EXPECT_EQ(full->sites,
        (QList<HerdConfig::HerdSite> { { "blog", "/srv/blog", true }, { "shop", "/srv/shop", std::nullopt },
            { "blog", "/srv/blog2", std::nullopt } }));
    EXPECT_EQ(full->phpVersion, std::nullopt);
    EXPECT_EQ(full->servicesPath, QStringLiteral("/srv/services"));
}

TEST(HerdConfigTest, OneBadPartFailsTheWholeFile)
{
    // In the third text the first site is valid, yet no partial list comes back.
    const char *broken[] = {
        R"({})",
        R"({"sites":{}})",
        R"({"sites":[{"name":"a","path":"/a"},{"name":"b"}]})",
        R"({"sites":[{"name":1,"path":"/a"}]})",
        R"({"sites":[{"name":"a","path":"/a","secure":"yes"}]})",
        R"({"sites":["a"]})",
        R"({"sites":[],"phpVersion":8.3})",
        R"([])",
        R"(not json)",
    };
    for (const char *text : broken)
        EXPECT_FALSE(HerdConfig::decode(text).has_value()) << text;
}
