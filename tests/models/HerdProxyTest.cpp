/*
 * Feeds small texts and addresses to the proxy helpers and compares the results, covering the
 * target read from a site file, the loopback check and the clean-up of a site's address.
 */
#include "models/HerdProxy.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(HerdProxyTest, TheFirstProxyPassAddressOfASiteFile)
{
    // A match needs the lower-case keyword, an http or https address and the closing semicolon. An
    // unusable target such as $upstream is passed over and the search goes on.
    const QList<std::pair<QString, std::optional<QString>>> cases {
        { "location / { proxy_pass http://127.0.0.1:5173; }", "http://127.0.0.1:5173" },
        { "proxy_pass    https://localhost:3000/app   ;", "https://localhost:3000/app" },
        { "proxy_pass\thttp://a:1;\nproxy_pass http://b:2;", "http://a:1" },
        { "proxy_pass $upstream; proxy_pass http://later:9;", "http://later:9" },
        { "proxy_pass backend;", std::nullopt },
        { "PROXY_PASS http://a:1;", std::nullopt },
        { "proxy_pass http://a:1", std::nullopt },
        { "root /srv/site;", std::nullopt },
    };
    for (const auto &[text, expected] : cases) {
        const std::optional<QUrl> target = HerdProxy::proxyTarget(text);
        // The address is compared as text, so a missing target and a wrong one fail in the same
        // check.
        EXPECT_EQ(target ? std::optional<QString>(target->toString()) : std::nullopt, expected) << text.toStdString();
    }
}

TEST(HerdProxyTest, OnlyAnExplicitLoopbackPortPointsAtThisComputer)
{
    EXPECT_TRUE(HerdProxy::pointsAtLoopback(QUrl("http://localhost:5173"), 5173));
    EXPECT_TRUE(HerdProxy::pointsAtLoopback(QUrl("http://LOCALHOST:5173"), 5173));
    EXPECT_TRUE(HerdProxy::pointsAtLoopback(QUrl("http://[::1]:5173"), 5173));
    EXPECT_TRUE(HerdProxy::pointsAtLoopback(QUrl("http://127.0.0.1:5173/x"), 5173));
    EXPECT_FALSE(HerdProxy::pointsAtLoopback(QUrl("http://127.0.0.1:5174"), 5173));
    // The port has to be written out: http's default of 80 does not count.
    EXPECT_FALSE(HerdProxy::pointsAtLoopback(QUrl("http://localhost"), 80));
    EXPECT_FALSE(HerdProxy::pointsAtLoopback(QUrl("http://192.168.1.5:5173"), 5173));
}

TEST(HerdProxyTest, SiteDomainIsTheBareLowerCaseDomain)
{
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> cases {
        { std::nullopt, std::nullopt },
        { "", std::nullopt },
        { "  \t ", std::nullopt },
        { "///", std::nullopt },
        { "https://Blog.TEST/", "blog.test" },
        { "  http://blog.test  ", "blog.test" },
        { "http://localhost:4321/docs/", "localhost:4321/docs" },
        { "HTTPS://blog.test", "https://blog.test" },
        { "blog.test\n", "blog.test\n" },
    };
    for (const auto &[address, expected] : cases)
        EXPECT_EQ(siteDomain(address), expected) << address.value_or("<none>").toStdString();
}
