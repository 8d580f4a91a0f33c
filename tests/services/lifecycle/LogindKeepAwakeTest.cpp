/*
 * Drives LogindKeepAwake over the real session bus against a FakeLogind, so a lock is an actual
 * pipe descriptor and its release can be seen from the other end. The fake comes first in each
 * test, because the keep-awake is built with its unique bus name. Requests are answered through
 * the event loop, so the tests wait for an answer before they judge the lock.
 */
#include "FakeLogind.h"
#include "TestSupport.h"

#include "services/lifecycle/LogindKeepAwake.h"
#include "services/lifecycle/RunningOperations.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(LogindKeepAwake, HoldsALockOnIdleAndSleepWhileWorkRunsAndLetsItGo)
{
    test::FakeLogind logind;
    ASSERT_FALSE(logind.serviceName().isEmpty()) << "no private session bus";
    LogindKeepAwake keepAwake(QDBusConnection::sessionBus(), logind.serviceName());
    RunningOperations registry(&keepAwake);

    const QUuid first = QUuid::createUuid();
    registry.begin(first, QStringLiteral("Sync"));
    registry.begin(QUuid::createUuid(), QStringLiteral("Backup"));
    // begin() returns before the descriptor has arrived, so the call list and the pipe are checked
    // only after this wait.
    ASSERT_TRUE(test::waitUntil([&] { return keepAwake.hasLock(); }));
    ASSERT_EQ(logind.calls.size(), 1) << "one lock, however much work runs";
    EXPECT_EQ(logind.calls[0].what, QStringLiteral("idle:sleep"));
    EXPECT_EQ(logind.calls[0].who, QStringLiteral("Tessary"));
    EXPECT_EQ(logind.calls[0].why, RunningOperations::keepAwakeReason());
    EXPECT_EQ(logind.calls[0].mode, QStringLiteral("block"));
    EXPECT_EQ(logind.openLocks(), 1);

    registry.end(first);
    EXPECT_EQ(logind.openLocks(), 1);
    // keys() makes a separate list, so end() can remove entries while the loop runs.
    const auto ids = registry.operations().keys();
    for (const QUuid &id : ids)
        registry.end(id);
    EXPECT_FALSE(keepAwake.hasLock());
    EXPECT_EQ(logind.openLocks(), 0) << "the lock is let go when the last work ends";
}

TEST(LogindKeepAwake, WorkThatEndsBeforeTheAnswerKeepsNoLock)
{
    test::FakeLogind logind;
    LogindKeepAwake keepAwake(QDBusConnection::sessionBus(), logind.serviceName());
    keepAwake.begin(RunningOperations::keepAwakeReason());
    keepAwake.end();
    ASSERT_TRUE(test::waitUntil([&] { return logind.calls.size() == 1; }));
    // The fake has seen the call, but its reply may still be under way. This gives it time to
    // arrive, so the checks cover a descriptor that comes after end().
    test::processEvents(100);
    EXPECT_FALSE(keepAwake.hasLock());
    EXPECT_EQ(logind.openLocks(), 0);
}

TEST(LogindKeepAwake, ARefusalOrAMissingLoginManagerChangesNothingForTheWork)
{
    test::FakeLogind refusing(/*refuse=*/true);
    LogindKeepAwake refused(QDBusConnection::sessionBus(), refusing.serviceName());
    QSignalSpy answered(&refused, &LogindKeepAwake::inhibitAnswered);
    RunningOperations registry(&refused);
    registry.begin(QUuid::createUuid(), QStringLiteral("Sync"));
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_FALSE(refused.hasLock());
    // The registry reports that it asked for the hold, not that a lock was granted.
    EXPECT_TRUE(registry.isKeepingAwake());

    // Nobody serves the name: the call fails and the registry goes on.
    LogindKeepAwake absent(QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.login1.NotHere"));
    QSignalSpy absentAnswered(&absent, &LogindKeepAwake::inhibitAnswered);
    absent.begin(RunningOperations::keepAwakeReason());
    ASSERT_TRUE(absentAnswered.wait(5000));
    EXPECT_FALSE(absent.hasLock());
    absent.end();
}

} // namespace
} // namespace tessary
