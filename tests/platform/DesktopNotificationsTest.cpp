#include "platform/DesktopNotifications.h"
#include "FakeDesktopServices.h"
#include "TestSupport.h"
#include "platform/LauncherBadge.h"

#include <gtest/gtest.h>

using namespace tessary;
using test::FakeNotificationServer;
using test::LauncherEntryListener;

TEST(DesktopNotificationsTest, SendsTitleBodySoundAndReplacesByIdentifier)
{
    FakeNotificationServer server;
    ASSERT_TRUE(server.isServing());
    DesktopNotifications notifications(QDBusConnection::sessionBus());

    notifications.show(QStringLiteral("A"), QStringLiteral("Backup failed"), QStringLiteral("Shop · disk <full> & co"));
    ASSERT_TRUE(test::waitUntil([&] { return server.received.size() == 1; }));
    const auto first = server.received.at(0);
    EXPECT_EQ(first.summary, QStringLiteral("Backup failed"));
    // This server shows bodies as plain text, so nothing is escaped.
    EXPECT_EQ(first.body, QStringLiteral("Shop · disk <full> & co"));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), LauncherBadge::desktopEntryId());

    // A round trip on the same connection: the answer to the first notification has arrived.
    EXPECT_TRUE(test::await(notifications.requestAuthorization()));
    notifications.show(QStringLiteral("B"), QStringLiteral("Deployed"), QString());
    notifications.show(QStringLiteral("A"), QStringLiteral("Backup failed"), QStringLiteral("again"));
    ASSERT_TRUE(test::waitUntil([&] { return server.received.size() == 3; }));
    EXPECT_EQ(server.received.at(1).replacesId, 0u);
    EXPECT_EQ(server.received.at(2).replacesId, first.answeredId);
}

TEST(DesktopNotificationsTest, EscapesBodiesForServersThatRenderMarkup)
{
    FakeNotificationServer server({ QStringLiteral("body"), QStringLiteral("body-markup") });
    ASSERT_TRUE(server.isServing());
    DesktopNotifications notifications(QDBusConnection::sessionBus());

    notifications.show(QStringLiteral("A"), QStringLiteral("Agent failed"), QStringLiteral("<b>x</b> & y"));
    ASSERT_TRUE(test::waitUntil([&] { return server.received.size() == 1; }));
    EXPECT_EQ(server.received.at(0).body, QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; y"));
}

TEST(DesktopNotificationsTest, SilentWithoutABus)
{
    const QDBusConnection none(QStringLiteral("no-such-connection"));
    ASSERT_FALSE(none.isConnected());
    DesktopNotifications notifications(none);
    notifications.show(QStringLiteral("A"), QStringLiteral("Deployed"), QString());
    EXPECT_FALSE(test::await(notifications.requestAuthorization()));

    LauncherBadge badge(none);
    badge.setCount(4);
    EXPECT_EQ(badge.count(), std::optional<qint64>(4));
}

TEST(LauncherBadgeTest, AnnouncesCountChangesOnly)
{
    LauncherEntryListener listener;
    LauncherBadge badge(QDBusConnection::sessionBus());

    badge.setCount(3);
    badge.setCount(3);
    badge.setCount(std::nullopt);
    badge.setCount(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return listener.updates.size() == 2; }));
    test::processEvents(100);
    ASSERT_EQ(listener.updates.size(), 2);

    const auto shown = listener.updates.at(0);
    EXPECT_EQ(shown.appUri, QStringLiteral("application://%1.desktop").arg(LauncherBadge::desktopEntryId()));
    EXPECT_EQ(shown.properties.value(QStringLiteral("count")).toLongLong(), 3);
    EXPECT_TRUE(shown.properties.value(QStringLiteral("count-visible")).toBool());
    EXPECT_FALSE(listener.updates.at(1).properties.value(QStringLiteral("count-visible")).toBool());
    EXPECT_EQ(badge.count(), std::nullopt);
}
