/*
 * Drives ToastService on a clock moved by hand and checks its list, expiries, pause, announcements
 * and cancel handlers. Where time matters it passes only through clock.advance, so a deadline can
 * be tested just before and just after without waiting. The id ties the parts together: posting it
 * again replaces the listed toast, restarts or drops its expiry and keeps its cancel handler. The
 * list is newest first, which the expected orders rely on. Tables of cases build a service per
 * case where earlier posts would disturb the result.
 */
#include "services/toasts/ToastService.h"
#include "services/toasts/ManualDeferredWork.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessary;
using Kind = ToastStyle::Kind;

namespace {

ToastStyle styleOf(Kind kind, double fraction = 0)
{
    return { kind, fraction };
}

Toast toastOf(Kind kind, const QString &title = QStringLiteral("Title"), const QString &message = QString())
{
    return Toast(title, message, styleOf(kind, kind == Kind::progress ? 0.5 : 0));
}

class ToastServiceTest : public testing::Test
{
protected:
    // Declared before the service, which is given its address: members are destroyed in reverse
    // order, so the clock outlives the service.
    test::ManualDeferredWork clock;
    ToastService service { &clock };

    bool isListed(const QUuid &id) const
    {
        return std::any_of(
            service.toasts().begin(), service.toasts().end(), [&](const Toast &toast) { return toast.id == id; });
    }

    QList<QUuid> ids() const
    {
        QList<QUuid> result;
        for (const Toast &toast : service.toasts())
            result << toast.id;
        return result;
    }
};

} // namespace

TEST(ToastRecordTest, EqualityIgnoresClosuresAndComparesProgressFractions)
{
    Toast a = toastOf(Kind::info);
    Toast b = a;
    b.primaryAction = [] {};
    EXPECT_EQ(a, b) << "the header action takes no part";

    ToastAction action { QUuid::createUuid(), QStringLiteral("Open"), QStringLiteral("folder"), [] {} };
    ToastAction sameButOtherClosure = action;
    // qFatal would abort the run, so a comparison that called the closure could not go unnoticed.
    sameButOtherClosure.action = [] { qFatal("never run"); };
    EXPECT_EQ(action, sameButOtherClosure);
    a.actions = { action };
    b.actions = { sameButOtherClosure };
    EXPECT_EQ(a, b);
    b.actions[0].label = QStringLiteral("Reveal");
    EXPECT_NE(a, b);

    EXPECT_EQ(ToastStyles::progress(0.5), ToastStyles::progress(0.5));
    EXPECT_NE(ToastStyles::progress(0.5), ToastStyles::progress(0.25));
    EXPECT_NE(ToastStyles::progress(0.5), ToastStyles::inProgress());
    // NaN is unequal even to itself, so a progress style holding it does not equal another built
    // the same way.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(ToastStyles::progress(nan), ToastStyles::progress(nan)) << "a fraction that is no number equals nothing";

    Toast withFailure = toastOf(Kind::error);
    Toast copy = withFailure;
    withFailure.failures
        = { { QUuid::createUuid(), QStringLiteral("a.php"), QStringLiteral("E1"), QStringLiteral("x") } };
    EXPECT_NE(withFailure, copy);
    copy.failures = withFailure.failures;
    EXPECT_EQ(withFailure, copy);
    copy.detailItems = { { QStringLiteral("1-a"), QStringLiteral("a"), ToastDetailItem::ItemState::done, {} } };
    EXPECT_NE(withFailure, copy);
}

TEST_F(ToastServiceTest, PostingTheSameIdReplacesTheToastWhereItStands)
{
    Toast first = toastOf(Kind::inProgress, QStringLiteral("Pulling"));
    Toast second = toastOf(Kind::info, QStringLiteral("Other"));
    service.show(first);
    service.show(second);
    ASSERT_EQ(ids(), (QList<QUuid> { second.id, first.id }));

    // The copy keeps the id of the running toast, and show goes by that id to find which one to
    // replace.
    Toast outcome = first;
    outcome.style = styleOf(Kind::error);
    outcome.title = QStringLiteral("Pull failed");
    service.show(outcome);
    EXPECT_EQ(ids(), (QList<QUuid> { second.id, first.id })) << "same place, not a second toast";
    EXPECT_EQ(service.toasts().at(1).title, QStringLiteral("Pull failed"));
    EXPECT_EQ(service.toasts().at(1).style.kind, Kind::error);
}

TEST_F(ToastServiceTest, TrimKeepsFiveAndChoosesWhichGoes)
{
    // The listed toasts oldest first, then the new one; which position leaves (0 = the oldest listed,
    // 5 = the new one).
    struct Case
    {
        const char *name;
        QList<Kind> listed;
        Kind posted;
        int removed;
    };
    // Taken together the cases rank what leaves. The oldest success or info goes first, and here
    // the new toast counts too. Without one, the oldest error or warning already listed goes, and
    // without that the oldest running toast. So in the last case position 1, an error, leaves
    // although the progress toast at position 0 is older, while a new error among running toasts
    // is spared and position 0 leaves.
    const QList<Case> cases {
        { "six outcomes: the oldest goes", { Kind::success, Kind::info, Kind::success, Kind::info, Kind::success },
            Kind::success, 0 },
        { "six running: the oldest running goes",
            { Kind::progress, Kind::inProgress, Kind::progress, Kind::progress, Kind::inProgress }, Kind::inProgress,
            0 },
        { "a success among running toasts is the one that goes, even when new",
            { Kind::progress, Kind::inProgress, Kind::progress, Kind::progress, Kind::inProgress }, Kind::success, 5 },
        { "an older info goes before running work",
            { Kind::progress, Kind::progress, Kind::info, Kind::progress, Kind::progress }, Kind::progress, 2 },
        { "a success goes before an older error",
            { Kind::error, Kind::warning, Kind::success, Kind::progress, Kind::error }, Kind::warning, 2 },
        { "a new error among running toasts stays: the oldest running goes",
            { Kind::progress, Kind::inProgress, Kind::progress, Kind::progress, Kind::inProgress }, Kind::error, 0 },
        { "a new warning among errors stays: the oldest error goes",
            { Kind::progress, Kind::error, Kind::warning, Kind::error, Kind::progress }, Kind::warning, 1 },
    };
    for (const Case &c : cases) {
        test::ManualDeferredWork localClock;
        ToastService local(&localClock);
        QList<QUuid> order;
        for (const Kind kind : c.listed) {
            Toast toast = toastOf(kind);
            order << toast.id;
            local.show(toast);
        }
        Toast posted = toastOf(c.posted);
        order << posted.id;
        QSignalSpy announced(&local, &ToastService::announcementRequested);
        local.show(posted);

        EXPECT_EQ(local.toasts().size(), 5) << c.name;
        QList<QUuid> expected;
        // The list runs newest first and order oldest first, so the walk goes backwards. With
        // position 1 removed, the expected positions are 5, 4, 3, 2, 0.
        for (qsizetype i = order.size() - 1; i >= 0; --i) {
            if (i != c.removed)
                expected << order.at(i);
        }
        QList<QUuid> actual;
        for (const Toast &toast : local.toasts())
            actual << toast.id;
        EXPECT_EQ(actual, expected) << c.name;
        EXPECT_EQ(announced.size(), 1) << c.name << ": a new toast is announced even when trimmed at once";
    }
}

TEST_F(ToastServiceTest, OutcomesExpireByStyleOrByTheCallersFlag)
{
    struct Case
    {
        Kind kind;
        // Empty leaves the choice to the style; true or false overrides it either way.
        std::optional<bool> autoDismiss;
        bool expires;
    };
    const QList<Case> cases {
        { Kind::success, {}, true },
        { Kind::info, {}, true },
        { Kind::error, {}, false },
        { Kind::warning, {}, false },
        { Kind::progress, {}, false },
        { Kind::inProgress, {}, false },
        { Kind::success, false, false },
        { Kind::error, true, true },
    };
    for (const Case &c : cases) {
        Toast toast = toastOf(c.kind);
        service.show(toast, c.autoDismiss, 3);
        // With a delay of 3 seconds, 2.9 lies just before the deadline and the next 0.2 reach 3.1,
        // just past it.
        clock.advance(2.9);
        EXPECT_TRUE(isListed(toast.id)) << int(c.kind) << " still listed before its delay";
        clock.advance(0.2);
        EXPECT_EQ(isListed(toast.id), !c.expires) << int(c.kind);
        // Takes away a toast that did not expire, so the list stays short and no later case is
        // trimmed. For one already gone the call changes nothing.
        service.dismiss(toast.id);
    }
}

TEST_F(ToastServiceTest, PostingAgainRestartsOrCancelsTheExpiry)
{
    Toast toast = toastOf(Kind::success);
    service.show(toast);
    clock.advance(2);
    service.show(toast);
    clock.advance(2);
    // The posts are at 0 and 2 seconds, and now it is 4. The checks here put the default delay
    // above 2 and at most 3.1 seconds, so the first expiry would have come by 3.1 had it not been
    // replaced.
    EXPECT_TRUE(isListed(toast.id)) << "the delay starts again at the second post";
    clock.advance(1.1);
    EXPECT_FALSE(isListed(toast.id));

    Toast turnsBad = toastOf(Kind::success);
    service.show(turnsBad);
    clock.advance(1);
    turnsBad.style = styleOf(Kind::error);
    service.show(turnsBad);
    clock.advance(60);
    EXPECT_TRUE(isListed(turnsBad.id)) << "an error under the same id keeps no expiry";
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ToastServiceTest, APauseHoldsExpiriesThatFallDueAndResumingDismissesThem)
{
    // With the default delay taken as 3 seconds, early and the first reposted are due at 3, late
    // at 5. The pause begins at 2 and the clock goes on to 3.5, so the first two fall due while
    // held. Posting reposted again at 3.5 gives it a new deadline at 6.5. After the resume the
    // checks at 5.1 and 6.6 see late and then reposted leave.
    Toast early = toastOf(Kind::success, QStringLiteral("early"));
    Toast late = toastOf(Kind::info, QStringLiteral("late"));
    Toast reposted = toastOf(Kind::success, QStringLiteral("reposted"));
    service.show(early);
    service.show(reposted);
    clock.advance(2);
    service.show(late);
    service.setPaused(true);
    EXPECT_TRUE(service.isPaused());
    clock.advance(1.5);
    EXPECT_TRUE(isListed(early.id)) << "held while paused";
    EXPECT_TRUE(isListed(reposted.id));
    service.show(reposted);

    service.setPaused(false);
    EXPECT_FALSE(isListed(early.id)) << "dismissed at once on resume";
    EXPECT_TRUE(isListed(late.id)) << "its delay has not run out; the pause neither stopped nor extended it";
    EXPECT_TRUE(isListed(reposted.id)) << "posting again cleared its expired mark";
    clock.advance(1.6);
    EXPECT_FALSE(isListed(late.id));
    EXPECT_TRUE(isListed(reposted.id));
    clock.advance(1.5);
    EXPECT_FALSE(isListed(reposted.id)) << "with the new delay from its second post";
}

TEST_F(ToastServiceTest, DismissingTheLastToastEndsThePause)
{
    Toast only = toastOf(Kind::error);
    service.show(only);
    service.setPaused(true);
    service.dismiss(only.id);
    EXPECT_FALSE(service.isPaused());

    Toast next = toastOf(Kind::success);
    service.show(next);
    // Were the pause still on, the expiry would fall due and be held, and the toast would stay
    // listed.
    clock.advance(3.1);
    EXPECT_FALSE(isListed(next.id));
}

TEST_F(ToastServiceTest, AnnouncesNewNoticesAndOutcomesOfRunningWork)
{
    struct Case
    {
        const char *name;
        // Empty means the toast is new; otherwise a toast of this kind is listed first and the
        // case replaces it.
        std::optional<Kind> before;
        Kind after;
        QString title;
        QString message;
        std::optional<ToastService::AnnouncementPriority> priority;
        QString text;
    };
    using Priority = ToastService::AnnouncementPriority;
    // A new toast is announced if it has any text, with high priority for errors and warnings and
    // medium for running toasts. A replacement is announced only when running work turns into an
    // outcome: progress to progress stays silent, and so does info to error. Title and message are
    // joined by a full stop and a space, and one that is empty is left out.
    const QList<Case> cases {
        { "a new running toast", {}, Kind::progress, QStringLiteral("Syncing"), QStringLiteral("3 of 9"),
            Priority::medium, QStringLiteral("Syncing. 3 of 9") },
        { "a new error", {}, Kind::error, QStringLiteral("Failed"), QString(), Priority::high,
            QStringLiteral("Failed") },
        { "a new warning without title", {}, Kind::warning, QString(), QStringLiteral("Disk low"), Priority::high,
            QStringLiteral("Disk low") },
        { "nothing to say", {}, Kind::error, QString(), QString(), {}, {} },
        { "progress updated", Kind::progress, Kind::progress, QStringLiteral("Syncing"), QString(), {}, {} },
        { "progress turned success", Kind::progress, Kind::success, QStringLiteral("Synced"), QString(),
            Priority::medium, QStringLiteral("Synced") },
        { "progress turned error", Kind::inProgress, Kind::error, QStringLiteral("Sync failed"), QString(),
            Priority::high, QStringLiteral("Sync failed") },
        { "info turned error", Kind::info, Kind::error, QStringLiteral("Broken"), QString(), {}, {} },
    };
    for (const Case &c : cases) {
        test::ManualDeferredWork localClock;
        ToastService local(&localClock);
        Toast toast = toastOf(c.before.value_or(c.after));
        if (c.before)
            local.show(toast);
        QSignalSpy announced(&local, &ToastService::announcementRequested);
        toast.title = c.title;
        toast.message = c.message;
        // toastOf starts progress at 0.5, so 0.75 makes the update a real change that still must
        // not be announced.
        toast.style = styleOf(c.after, c.after == Kind::progress ? 0.75 : 0);
        local.show(toast);
        ASSERT_EQ(announced.size(), c.priority ? 1 : 0) << c.name;
        if (c.priority) {
            EXPECT_EQ(announced.at(0).at(0).toString(), c.text) << c.name;
            EXPECT_EQ(announced.at(0).at(1).value<Priority>(), *c.priority) << c.name;
        }
    }
}

TEST_F(ToastServiceTest, CancelRunsTheHandlerOnceAndLeavesTheToast)
{
    Toast running = toastOf(Kind::progress);
    int stops = 0;
    QSignalSpy cancellable(&service, &ToastService::cancellableToastIdsChanged);
    service.setCancelHandler(running.id, [&] { ++stops; });
    EXPECT_TRUE(service.cancellableToastIds().contains(running.id)) << "registered before the toast is shown";
    service.show(running);

    Toast outcome = running;
    outcome.style = styleOf(Kind::warning);
    service.show(outcome);
    EXPECT_TRUE(service.cancellableToastIds().contains(running.id)) << "the outcome under the same id keeps it";

    service.cancel(running.id);
    service.cancel(running.id);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(service.cancellableToastIds().contains(running.id));
    EXPECT_TRUE(isListed(running.id));
    // One change for registering and one for the first cancel; both posts and the second cancel
    // add none.
    EXPECT_EQ(cancellable.size(), 2);

    Toast other = toastOf(Kind::progress);
    service.setCancelHandler(other.id, [&] { ++stops; });
    service.show(other);
    service.dismiss(other.id);
    EXPECT_FALSE(service.cancellableToastIds().contains(other.id)) << "dismissing takes the handler with it";
    service.cancel(other.id);
    EXPECT_EQ(stops, 1);
}

TEST_F(ToastServiceTest, UnknownIdsChangeNothing)
{
    Toast toast = toastOf(Kind::error);
    service.show(toast);
    // Made after the post, so it counts only what the two unknown ids cause.
    QSignalSpy changed(&service, &ToastService::toastsChanged);
    service.dismiss(QUuid::createUuid());
    service.cancel(QUuid::createUuid());
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(service.toasts().size(), 1);
}

TEST(ToastServiceSharedTest, TheCompositionRootBuildsOne)
{
    Toast toast = toastOf(Kind::error);
    ToastService::shared().show(toast);
    EXPECT_EQ(ToastService::shared().toasts().size(), 1);
    // The shared service outlives this test, so its toast is taken away again and does not count
    // in a later one.
    ToastService::shared().dismiss(toast.id);
}
