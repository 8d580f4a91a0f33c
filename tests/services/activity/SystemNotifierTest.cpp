#include "services/activity/SystemNotifier.h"
#include "FakeDesktopServices.h"
#include "TestSupport.h"
#include "core/UuidText.h"
#include "platform/ApplicationActivity.h"
#include "platform/DesktopNotifications.h"
#include "platform/LauncherBadge.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;
using Kind = ActivityEventKind;

namespace {

ActivityEvent event(
    Kind kind, std::optional<QString> projectName = std::nullopt, std::optional<QString> detail = std::nullopt)
{
    return { QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QUuid::createUuid(), projectName, kind, detail, {} };
}

class SystemNotifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isServing());
        activity.setOverride(false);
        defaults.setBool(QStringLiteral("systemNotificationsEnabled"), true);
    }
    void TearDown() override { activity.setOverride(true); }

    // Posts a control notification and waits for it, so everything sent before it has arrived.
    QList<test::FakeNotificationServer::Received> delivered()
    {
        const bool wasActive = activity.isActive();
        activity.setOverride(false);
        defaults.setBool(QStringLiteral("systemNotificationsEnabled"), true);
        notifications.show(QStringLiteral("control"), QStringLiteral("control"), QString());
        EXPECT_TRUE(test::waitUntil(
            [&] { return !server.received.isEmpty() && server.received.back().summary == QStringLiteral("control"); }));
        activity.setOverride(wasActive);
        QList<test::FakeNotificationServer::Received> sent = server.received;
        sent.removeLast();
        server.received.clear();
        return sent;
    }

    test::FakeNotificationServer server;
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    ApplicationActivity &activity = ApplicationActivity::shared();
    DesktopNotifications notifications { QDBusConnection::sessionBus() };
    LauncherBadge badge { QDBusConnection::sessionBus() };
    SystemNotifier notifier { defaults, activity, notifications, badge, true };
};

} // namespace

TEST_F(SystemNotifierTest, OnlyTheOutcomeKindsNotify)
{
    const QList<Kind> notifying { Kind::projectStartFailed, Kind::backupRestored, Kind::backupFailed,
        Kind::productionDatabasePulled, Kind::deployed, Kind::agentRunCompleted, Kind::agentRunFailed };
    for (Kind kind : allCases<Kind>())
        EXPECT_EQ(SystemNotifier::isNotifyingKind(kind), notifying.contains(kind)) << rawValue(kind).toStdString();

    notifier.notify(event(Kind::projectStarted, QStringLiteral("Shop")));
    EXPECT_TRUE(notifier.unseenCompletions().isEmpty());
    EXPECT_TRUE(delivered().isEmpty());
    EXPECT_EQ(badge.count(), std::nullopt);
}

TEST_F(SystemNotifierTest, BackgroundEventPostsTitleAndBodyAndRaisesTheBadge)
{
    const ActivityEvent failed = event(Kind::backupFailed, QStringLiteral("Shop"), QStringLiteral("disk full"));
    notifier.notify(failed);
    const auto sent = delivered();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).summary, QStringLiteral("Backup failed"));
    EXPECT_EQ(sent.at(0).body, QStringLiteral("Shop \u00B7 disk full"));
    EXPECT_EQ(notifier.unseenCompletions(), QSet<QString> { uuidText(failed.id) });
    EXPECT_EQ(badge.count(), std::optional<qint64>(1));

    // The same event again counts once.
    notifier.notify(failed);
    EXPECT_EQ(badge.count(), std::optional<qint64>(1));

    // Bodies: only what is present and not empty, joined by a middle dot.
    notifier.notify(event(Kind::deployed, std::nullopt, QString()));
    notifier.notify(event(Kind::deployed, QString(), QStringLiteral("v2")));
    const auto bodies = delivered();
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies.at(1).body, QString());
    EXPECT_EQ(bodies.at(2).body, QStringLiteral("v2"));
}

// Notifications reach the desktop, its history and whoever looks at the screen: nothing secret goes
// with them, whether it comes in an event's detail or in a text posted directly.
TEST_F(SystemNotifierTest, SecretsInDetailsAndPostedTextsAreMasked)
{
    notifier.notify(event(Kind::backupFailed, QStringLiteral("Shop"),
        QStringLiteral("mysqldump -u root -phunter2 shop failed at https://deploy:ghp_s3cr3t@example.test/x")));
    notifier.post(QStringLiteral("Sync finished"), QStringLiteral("DB_PASSWORD=hunter2 was set"), QStringLiteral("a"));
    const auto sent = delivered();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).body,
        QStringLiteral("Shop \u00B7 mysqldump -u root -p\u2022\u2022\u2022 shop failed at "
                       "https://\u2022\u2022\u2022@example.test/x"));
    EXPECT_EQ(sent.at(1).summary, QStringLiteral("Sync finished"));
    EXPECT_EQ(sent.at(1).body, QStringLiteral("DB_PASSWORD=\u2022\u2022\u2022 was set"));
}

TEST_F(SystemNotifierTest, NothingWhileActiveOrInTestRuns)
{
    activity.setOverride(true);
    notifier.notify(event(Kind::backupFailed, QStringLiteral("Shop")));
    EXPECT_TRUE(notifier.unseenCompletions().isEmpty());
    EXPECT_EQ(badge.count(), std::nullopt);

    activity.setOverride(false);
    SystemNotifier inTests { defaults, activity, notifications, badge, false };
    inTests.post(QStringLiteral("Built"), QString(), QStringLiteral("x"));
    EXPECT_TRUE(inTests.unseenCompletions().isEmpty());
    EXPECT_TRUE(delivered().isEmpty());
}

TEST_F(SystemNotifierTest, WithNotificationsOffTheBadgeStillCountsUntilActivation)
{
    defaults.remove(QStringLiteral("systemNotificationsEnabled"));
    notifier.post(QStringLiteral("Sync finished"), QString(), QStringLiteral("a"));
    notifier.post(QStringLiteral("Sync finished"), QString(), QStringLiteral("b"));
    EXPECT_EQ(badge.count(), std::optional<qint64>(2));
    EXPECT_TRUE(delivered().isEmpty());

    activity.setOverride(true);
    EXPECT_TRUE(notifier.unseenCompletions().isEmpty());
    EXPECT_EQ(badge.count(), std::nullopt);
}

TEST_F(SystemNotifierTest, BadgeAddsTheBellCountAndFollowsItsSetting)
{
    notifier.setBellCount(2);
    notifier.updateDockBadge();
    EXPECT_EQ(badge.count(), std::optional<qint64>(2));
    notifier.post(QStringLiteral("Agent finished"), QString(), QStringLiteral("run"));
    EXPECT_EQ(badge.count(), std::optional<qint64>(3));

    activity.setOverride(true);
    EXPECT_EQ(badge.count(), std::optional<qint64>(2));

    defaults.setBool(QStringLiteral("dockBadgeEnabled"), false);
    notifier.updateDockBadge();
    EXPECT_EQ(badge.count(), std::nullopt);

    // Stored as something other than a Boolean counts as on.
    defaults.setString(QStringLiteral("dockBadgeEnabled"), QStringLiteral("no"));
    notifier.updateDockBadge();
    EXPECT_EQ(badge.count(), std::optional<qint64>(2));

    notifier.setBellCount(0);
    notifier.updateDockBadge();
    EXPECT_EQ(badge.count(), std::nullopt);
}

TEST_F(SystemNotifierTest, AuthorizationIsWhetherAServiceAnswers)
{
    EXPECT_TRUE(test::await(notifier.requestAuthorization()));
}
