/*
 * Checks toast notifications from the bottom up: first the plain functions that derive texts and
 * stack geometry, then the widgets built on them. In the window tests a toast goes into a
 * ToastService, and the overlay follows that service with a stack of cards and a hidden announcer
 * label; ToastModifier instead holds one toast of its own, with no service. Service and overlay
 * share one ManualDeferredWork, so a single advance() moves expiry and collapse delays together
 * without real waiting. The clock is declared before everything that holds its pointer, and the
 * service before the window, so that destruction runs in the reverse, safe order.
 */
#include "OverlayTest.h"

#include "services/toasts/ToastService.h"
#include "services/toasts/ToastTexts.h"
#include "ui/overlays/ToastAnnouncer.h"
#include "ui/overlays/ToastDismissButton.h"
#include "ui/overlays/ToastModifier.h"
#include "ui/overlays/ToastNotification.h"
#include "ui/overlays/ToastOverlay.h"
#include "ui/overlays/ToastStack.h"
#include "ui/overlays/ToastStackLayout.h"

#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tessary;
using namespace tessary::test;
using Kind = ToastStyle::Kind;

namespace {

// The value is never read. Initialising it runs the registration during static initialisation,
// ahead of the tests.
const bool environment = registerUiEnvironment();

// Adds nothing to OverlayTest; it gives the widget tests that fixture under a suite name of their
// own. The text and layout suites use plain TEST because they call functions that need no window.
class ToastsTest : public OverlayTest
{
};

// Searches all descendants, not just direct children, and does not ask whether a label is visible.
// A label that a card merely hid would still be listed, so a count over this list shows what the
// card holds, not what is painted.
QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

} // namespace

TEST(ToastTextsTest, DerivedTexts)
{
    // Only the first line counts, and trailing blanks and a trailing run of dots or an ellipsis
    // character are dropped. "Waiting ... " therefore loses both the dots and the blank before
    // them, while dots separated by blanks, as in "Done . . .", stay. Empty input gives an empty
    // headline.
    struct HeadlineCase
    {
        QString message;
        QString headline;
    };
    for (const HeadlineCase &c : QList<HeadlineCase> {
             { QStringLiteral("Uploading media...  \nstep 2"), QStringLiteral("Uploading media") },
             { QStringLiteral("  Pulling image…"), QStringLiteral("Pulling image") },
             { QStringLiteral("Done . . ."), QStringLiteral("Done . . .") },
             { QStringLiteral("Waiting ... "), QStringLiteral("Waiting") },
             { QString(), QString() },
         })
        EXPECT_EQ(ToastTexts::headline(c.message), c.headline) << c.message.toStdString();

    // The same toast is changed step by step from here on, so each expectation depends on the
    // assignments above it. With no segments and no failures, the trimmed message becomes the one
    // displayed segment.
    Toast toast = makeToast(Kind::error, QStringLiteral("Import failed"), QStringLiteral("  three went wrong  "));
    // ASSERT rather than EXPECT, because at(0) on the next line needs an element; a failure here
    // ends the test before the list is indexed.
    ASSERT_EQ(ToastTexts::displayedSegments(toast).size(), 1);
    EXPECT_EQ(ToastTexts::displayedSegments(toast).at(0).text, QStringLiteral("three went wrong"));
    EXPECT_EQ(ToastTexts::failureSummary(toast), QString());
    EXPECT_EQ(ToastTexts::copyText(toast), QStringLiteral("Import failed\n\nthree went wrong"));
    // A full message takes the place of the short one in the copied text and is trimmed as well;
    // the title and the blank line after it stay.
    toast.fullMessage = QStringLiteral("\nwhole log\n");
    EXPECT_EQ(ToastTexts::copyText(toast), QStringLiteral("Import failed\n\nwhole log"));

    for (int i = 0; i < 3; ++i)
        toast.failures << ToastFailure { QUuid::createUuid(), QStringLiteral("f%1").arg(i), {}, QStringLiteral("bad") };
    // With 3 failures out of 10, the segment counts the failures ("3 of 10 items") while the
    // summary counts the rest, 10 - 3 = 7.
    toast.totalItems = 10;
    ASSERT_EQ(ToastTexts::displayedSegments(toast).size(), 1);
    EXPECT_EQ(ToastTexts::displayedSegments(toast).at(0).text, QStringLiteral("3 of 10 items"));
    EXPECT_FALSE(ToastTexts::displayedSegments(toast).at(0).isProminent);
    EXPECT_EQ(ToastTexts::failureSummary(toast), QStringLiteral("7 / 10 OK"));
    // Without a total there is nothing to subtract from, so the summary falls back to the bare
    // number of failures, with a singular form for one.
    toast.totalItems.reset();
    EXPECT_EQ(ToastTexts::failureSummary(toast), QStringLiteral("3 items skipped"));
    toast.failures.resize(1);
    EXPECT_EQ(ToastTexts::failureSummary(toast), QStringLiteral("1 item skipped"));
    // Two failures against a total of one: plain subtraction would give -1, but the summary must
    // not go below 0.
    toast.failures << toast.failures.at(0);
    toast.totalItems = 1;
    EXPECT_EQ(ToastTexts::failureSummary(toast), QStringLiteral("0 / 1 OK"));

    // Segments given explicitly win over the text derived from failures, which are still set on
    // the toast at this point.
    toast.segments = { { QUuid::createUuid(), QStringLiteral("shop"), true } };
    EXPECT_EQ(ToastTexts::displayedSegments(toast), toast.segments);

    EXPECT_EQ(ToastNotification::elapsedText(0), QStringLiteral("0:00"));
    EXPECT_EQ(ToastNotification::elapsedText(75), QStringLiteral("1:15"));
    // Minutes do not roll over into hours: 3725 = 62 * 60 + 5.
    EXPECT_EQ(ToastNotification::elapsedText(3725), QStringLiteral("62:05"));
}

// A bar matters only if its lower edge is less than 88 above the bottom of the area. The inset is
// then the distance from the bar's top to the bottom plus 8, and never less than the base margin
// of 24.
TEST(ToastStackLayoutTest, BottomInsetClearsBarsNearTheBottomOnly)
{
    struct Case
    {
        const char *name;
        QList<QRectF> bars;
        double inset;
    };
    // With a height of 800, the bar at 673 ends at 713, which is 87 above the bottom, so the inset
    // is 800 - 673 + 8 = 135. One pixel higher it ends at 712, exactly 88 above, and no longer
    // counts. The 10 high bar would give 10 + 8 = 18, so 24 wins. Of the two bars, the one
    // reaching higher decides: 800 - 700 + 8 = 108.
    const QList<Case> cases {
        { "none", {}, 24 },
        { "a 40 high bar at the very bottom", { QRectF(0, 760, 400, 40) }, 48 },
        { "a bar ending just inside the band", { QRectF(0, 673, 400, 40) }, 135 },
        { "a bar ending exactly at the band's edge", { QRectF(0, 672, 400, 40) }, 24 },
        { "a bar more than 88 above the bottom", { QRectF(0, 600, 400, 40) }, 24 },
        { "a short bar keeps the base margin", { QRectF(0, 790, 400, 10) }, 24 },
        { "the tallest of two", { QRectF(0, 760, 400, 40), QRectF(0, 700, 100, 80) }, 108 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ToastStackLayout::bottomInset(c.bars, 800), c.inset) << c.name;
}

TEST(ToastStackLayoutTest, CardsTuckAndSpread)
{
    using ToastStackLayout::CardPlacement;
    // A height is optional because a card may not have been measured yet. A lone card keeps its
    // own width and is not tucked, even when the stack is asked to spread.
    const QList<std::optional<double>> one { 50 };
    EXPECT_DOUBLE_EQ(ToastStackLayout::stackHeight(one, false), 50);
    EXPECT_DOUBLE_EQ(ToastStackLayout::stackHeight(one, true), 50) << "one toast never spreads";
    const QList<CardPlacement> single = ToastStackLayout::placements(one, true);
    EXPECT_EQ(single.at(0).uniformWidth, std::nullopt);
    EXPECT_FALSE(single.at(0).tucked);

    // Index 0 is the front card. Collapsed, the height is the front card plus two strips of 10 for
    // the cards behind it: 50 + 20 = 70. Spread, it is all heights plus four gaps of 8, with 44
    // standing in for the unmeasured card: 270.
    const QList<std::optional<double>> five { 50, 60, std::nullopt, 40, 44 };
    EXPECT_DOUBLE_EQ(ToastStackLayout::stackHeight(five, false), 70);
    EXPECT_DOUBLE_EQ(ToastStackLayout::stackHeight(five, true), 50 + 60 + 44 + 40 + 44 + 4 * 8);

    struct Expected
    {
        bool tucked;
        double scale;
        double offset;
        double opacity;
        bool clicks;
    };
    // Offsets are negative upwards. A tucked card is shifted by its own height minus the front
    // height minus 10 per level, so with bottom edges aligned its top lies 10 or 20 above the
    // front card's top before scaling. The levels stop at two: the fourth and fifth cards share
    // the third one's scale and step but have opacity 0. Only the front card takes clicks, so a
    // card behind cannot catch one.
    const QList<CardPlacement> collapsed = ToastStackLayout::placements(five, false);
    const QList<Expected> collapsedExpected {
        { false, 1, 0, 1, true },
        { true, 0.95, 60 - 50 - 10, 1, false },
        { true, 0.90, 44 - 50 - 20, 1, false },
        { true, 0.90, 40 - 50 - 20, 0, false },
        { true, 0.90, 44 - 50 - 20, 0, false },
    };
    // Each card moves up by the heights of all cards before it plus 8 per gap. The third sits at
    // -(50 + 60 + 16) = -126, and the unmeasured one counts as 44 for those after it.
    const QList<CardPlacement> spread = ToastStackLayout::placements(five, true);
    const QList<double> spreadOffsets { 0, -(50 + 8), -(50 + 60 + 16), -(50 + 60 + 44 + 24),
        -(50 + 60 + 44 + 40 + 32) };
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_EQ(collapsed.at(i).tucked, collapsedExpected.at(i).tucked) << i;
        // Compared with a tolerance because a scale such as 0.90 may come out of floating point
        // arithmetic slightly off.
        EXPECT_NEAR(collapsed.at(i).scale, collapsedExpected.at(i).scale, 1e-9) << i;
        EXPECT_DOUBLE_EQ(collapsed.at(i).offsetY, collapsedExpected.at(i).offset) << i;
        EXPECT_DOUBLE_EQ(collapsed.at(i).opacity, collapsedExpected.at(i).opacity) << i;
        EXPECT_EQ(collapsed.at(i).receivesClicks, collapsedExpected.at(i).clicks) << i;
        // Cards in a stack of several share one width, so differing contents do not give ragged
        // edges. The drawing order falls from 5 at the front to 1 at the back, which keeps the
        // newest card on top.
        EXPECT_EQ(collapsed.at(i).uniformWidth, 440) << i;
        EXPECT_EQ(collapsed.at(i).drawingOrder, 5 - i) << i;
        EXPECT_DOUBLE_EQ(spread.at(i).offsetY, spreadOffsets.at(i)) << i;
        EXPECT_FALSE(spread.at(i).tucked) << i;
        EXPECT_TRUE(spread.at(i).receivesClicks) << i;
        EXPECT_DOUBLE_EQ(spread.at(i).scale, 1) << i;
    }
}

TEST_F(ToastsTest, TheStackSitsAtTheBottomCentreAndRisesAboveAMarkedBar)
{
    ManualDeferredWork clock;
    ToastService service(&clock);
    std::unique_ptr<QWidget> window = makeWindow(QSize(800, 600));
    auto *bar = new QWidget(window.get());
    bar->setGeometry(0, 560, 800, 40);
    // Marked while hidden, so the first placement below also shows that an invisible bar does not
    // push the stack up.
    bar->hide();
    ToastOverlay::markObstruction(bar);
    ToastOverlay *overlay = ToastOverlay::install(window.get(), service, &clock);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(overlay->stack(), nullptr) << "nothing while no toast is listed";

    service.show(makeToast(Kind::error, QStringLiteral("Broken")));
    ASSERT_NE(overlay->stack(), nullptr);
    ToastNotification *card = overlay->stack()->cards().at(0);
    // faceRect() is in the card's own coordinates, so it is mapped into the window before
    // comparing. QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the
    // edge.
    QRect face = card->faceRect().translated(card->mapTo(window.get(), QPoint(0, 0)));
    EXPECT_EQ(face.bottom() + 1, 600 - 24);
    // One pixel of slack, since QRect::center() works in whole numbers and an even width has no
    // middle pixel.
    EXPECT_NEAR(face.center().x(), 400, 1);

    // No event loop turn is requested between showing the bar and measuring, so the stack has to
    // follow the bar's visibility by the time show() returns. The same holds for hide().
    bar->show();
    face = card->faceRect().translated(card->mapTo(window.get(), QPoint(0, 0)));
    EXPECT_EQ(face.bottom() + 1, 560 - 8) << "8 above the bar's top";
    bar->hide();
    face = card->faceRect().translated(card->mapTo(window.get(), QPoint(0, 0)));
    EXPECT_EQ(face.bottom() + 1, 600 - 24);

    service.dismiss(service.toasts().at(0).id);
    // The stack may go away only once control is back in the event loop, so events are processed
    // before looking for it.
    QApplication::processEvents();
    EXPECT_EQ(overlay->stack(), nullptr);
}

// The stack collapses 0.22 s after the pointer leaves, and coming back earlier cancels that. While
// it is spread the service is paused, so no toast disappears under the pointer.
TEST_F(ToastsTest, HoverSpreadsPausesAndCollapsesAfterTheDelay)
{
    ManualDeferredWork clock;
    ToastService service(&clock);
    std::unique_ptr<QWidget> window = makeWindow();
    ToastOverlay *overlay = ToastOverlay::install(window.get(), service, &clock);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Toast expiring = makeToast(Kind::success, QStringLiteral("Saved"));
    // The error is shown first and so ends up behind the success toast, which makes it
    // cards().at(1), the one that tucks.
    service.show(makeToast(Kind::error, QStringLiteral("Older")));
    service.show(expiring);
    ToastStack *stack = overlay->stack();
    ASSERT_NE(stack, nullptr);
    // The pointer starts away from the stack, wherever an earlier case left it.
    sendLeave(stack);
    // Longer than the 0.22 s delay, so the stack is collapsed from here even if it began hovered.
    clock.advance(0.3);
    EXPECT_TRUE(stack->cards().at(1)->isTucked());
    // A tucked card lets mouse events pass through, matching receivesClicks in the layout.
    EXPECT_TRUE(stack->cards().at(1)->testAttribute(Qt::WA_TransparentForMouseEvents));

    sendEnter(stack);
    EXPECT_TRUE(stack->isExpanded());
    EXPECT_TRUE(service.isPaused());
    EXPECT_FALSE(stack->cards().at(1)->isTucked());
    clock.advance(3.5);
    EXPECT_EQ(service.toasts().size(), 2) << "its expiry waits while hovered";

    // Out and back within 0.22 s: still spread, still paused.
    sendLeave(stack);
    clock.advance(0.1);
    sendEnter(stack);
    // Goes well past the first leave's deadline; had the return not cancelled that collapse, it
    // would run here.
    clock.advance(0.5);
    EXPECT_TRUE(stack->isExpanded());
    EXPECT_TRUE(service.isPaused());

    sendLeave(stack);
    // The delay starts afresh with this leave: at 0.2 s it has not run out, and the further 0.05 s
    // brings it to 0.25 s, past 0.22 s. The expiry that came due during the hover then takes
    // effect at once.
    clock.advance(0.2);
    EXPECT_EQ(service.toasts().size(), 2);
    clock.advance(0.05);
    EXPECT_FALSE(service.isPaused());
    EXPECT_EQ(service.toasts().size(), 1) << "the held expiry runs on the collapse";
    QApplication::processEvents();
    ASSERT_NE(overlay->stack(), nullptr);
    EXPECT_FALSE(overlay->stack()->isExpanded());
}

TEST_F(ToastsTest, ReplacingAToastKeepsItsCardAndItsState)
{
    ManualDeferredWork clock;
    ToastService service(&clock);
    ToastStack stack(service, &clock);
    Toast running = makeToast(Kind::progress, QStringLiteral("Syncing"), QStringLiteral("Uploading"));
    service.show(running);
    ToastNotification *card = stack.card(running.id);
    ASSERT_NE(card, nullptr);
    card->setExpanded(true);

    // Copying the toast keeps its id, and the service replaces by id, so this updates the existing
    // entry instead of adding a second.
    Toast failed = running;
    failed.style = ToastStyle { Kind::error, 0 };
    failed.title = QStringLiteral("Sync failed");
    service.show(failed);
    // The pointer must be the same: a new card would lose its expanded state. The copy button,
    // found below, shows that the contents were nevertheless rebuilt for an error.
    EXPECT_EQ(stack.card(running.id), card);
    EXPECT_TRUE(card->isExpanded()) << "an open progress card turns into an open issue card";
    EXPECT_NE(card->findChild<QWidget *>(QStringLiteral("copyButton")), nullptr);
}

TEST_F(ToastsTest, CardsOfferOnlyTheControlsTheirHostGives)
{
    Toast success = makeToast(Kind::success, QStringLiteral("Done"));
    // The two callbacks are dismiss and cancel. A null one means the host cannot do it, so the
    // card leaves the matching button out.
    ToastNotification withoutDismiss(success, nullptr, nullptr);
    EXPECT_EQ(withoutDismiss.findChild<ToastDismissButton *>(), nullptr);
    int dismissed = 0;
    ToastNotification withDismiss(
        success, [&] { ++dismissed; }, nullptr);
    auto *close = withDismiss.findChild<ToastDismissButton *>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Dismiss"));
    close->click();
    EXPECT_EQ(dismissed, 1);

    int ran = 0;
    Toast withAction = makeToast(Kind::info, QStringLiteral("Copied"));
    withAction.actions = { { QUuid::createUuid(), QStringLiteral("Undo"), std::nullopt, [&] { ++ran; } } };
    ToastNotification actionCard(
        withAction, [&] { ++dismissed; }, nullptr);
    auto *action = actionCard.findChild<QPushButton *>(QStringLiteral("toastAction"));
    ASSERT_NE(action, nullptr);
    action->click();
    EXPECT_EQ(ran, 1);
    // The count was 1 from the close button above, so 2 means the action called the dismiss
    // callback exactly once.
    EXPECT_EQ(dismissed, 2) << "an action also dismisses";

    Toast progress = makeToast(Kind::progress, QStringLiteral("Syncing"), QStringLiteral("Uploading"));
    ToastNotification noCancel(progress, nullptr, nullptr);
    // Expanded so that the footer's controls would exist too if the card offered them; in a closed
    // card their absence would prove little.
    noCancel.setExpanded(true);
    EXPECT_EQ(noCancel.findChild<QWidget *>(QStringLiteral("headerStop")), nullptr);
    EXPECT_EQ(noCancel.findChild<QWidget *>(QStringLiteral("footerStop")), nullptr);
    EXPECT_EQ(noCancel.findChild<QWidget *>(QStringLiteral("elapsed")), nullptr) << "no timer without a start";
    auto *percentage = noCancel.findChild<QLabel *>(QStringLiteral("percentage"));
    ASSERT_NE(percentage, nullptr);
    // The number goes through QLocale, so the expectation holds in locales with other digits. The
    // 40 is not set in this test; it comes with the toast that makeToast builds.
    EXPECT_EQ(percentage->text(), QLocale().toString(40) + QLatin1Char('%'));

    Toast spinning = makeToast(Kind::inProgress, QStringLiteral("Pulling"));
    ToastNotification spinner(spinning, nullptr, nullptr);
    spinner.setExpanded(true);
    EXPECT_EQ(spinner.findChild<QWidget *>(QStringLiteral("progressBar")), nullptr) << "a spinner, no bar";
}

TEST_F(ToastsTest, TheHeaderOpensTheCardOrRunsThePrimaryAction)
{
    Toast error = makeToast(Kind::error, QStringLiteral("Failed"), QStringLiteral("line one"));
    ToastNotification issue(
        error, [] {}, nullptr);
    // The card is never shown, so it is given its size by hand; the click needs a header with real
    // geometry.
    issue.resize(issue.sizeHint());
    QWidget *header = issue.findChild<QWidget *>(QStringLiteral("toastHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(labelTexts(&issue).contains(QStringLiteral("line one")));
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(issue.isExpanded());
    QStringList texts = labelTexts(&issue);
    // Exactly one, since the message is taken out of the header when the body shows it in full.
    EXPECT_EQ(texts.count(QStringLiteral("line one")), 1) << "the segment leaves the header, the full text shows";

    int primary = 0;
    Toast progress = makeToast(Kind::progress, QStringLiteral("Syncing"), QStringLiteral("Uploading"));
    // A primary action takes over the header click, so the card must stay closed.
    progress.primaryAction = [&] { ++primary; };
    ToastNotification running(progress, nullptr, nullptr);
    running.resize(running.sizeHint());
    QTest::mouseClick(running.findChild<QWidget *>(QStringLiteral("toastHeader")), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(primary, 1);
    EXPECT_FALSE(running.isExpanded());

    issue.setTucked(true);
    EXPECT_FALSE(issue.isExpanded()) << "a tucked card closes";
}

TEST_F(ToastsTest, CopyPutsTheTitleAndFullTextOnTheClipboard)
{
    Toast error = makeToast(Kind::error, QStringLiteral("Failed"), QStringLiteral("  it broke \n"));
    ToastNotification issue(error, nullptr, nullptr);
    issue.setExpanded(true);
    auto *copy = issue.findChild<QPushButton *>(QStringLiteral("copyButton"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy error"));
    // The copied text is the title, a blank line and the trimmed message, the same form that
    // ToastTexts::copyText gives.
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Failed\n\nit broke"));
    EXPECT_TRUE(issue.isCopied());
    // Looked up again, so the check does not rely on the button surviving the click.
    copy = issue.findChild<QPushButton *>(QStringLiteral("copyButton"));
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    // This card was given no manual clock, so the wait is in real time, up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !issue.isCopied(); }, 5000)) << "the confirmation ends by itself";
}

TEST_F(ToastsTest, StoppingAsksInTheCallersWordsAndOnlyStopsWhenConfirmed)
{
    std::unique_ptr<QWidget> window = makeWindow();
    int stops = 0;
    Toast progress = makeToast(Kind::progress, QStringLiteral("Syncing"), QStringLiteral("Uploading"));
    // The window owns the card as its parent, so the test does not delete it. The third argument
    // is the cancel callback, which only a confirmed stop may call.
    auto *card = new ToastNotification(
        progress, nullptr, [&] { ++stops; }, std::nullopt, false, window.get());
    ToastStopConfirmation words;
    words.title = QStringLiteral("Stop sync?");
    words.message = QStringLiteral("The sync stops at the next safe step. Anything already synced stays in place.");
    words.stopLabel = QStringLiteral("Stop syncing");
    words.keepLabel = QStringLiteral("Keep syncing");
    card->setStopConfirmation(words);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto *stop = card->findChild<QAbstractButton *>(QStringLiteral("headerStop"));
    ASSERT_NE(stop, nullptr);
    stop->click();
    ASSERT_TRUE(card->isShowingCancelConfirm());
    QMessageBox *box = card->cancelConfirmation();
    EXPECT_EQ(box->text(), words.title);
    EXPECT_EQ(box->informativeText(), words.message);
    box->findChild<QPushButton *>(QStringLiteral("keepGoing"))->click();
    // Waits because the confirmation may close only after the event loop has run; the stop count
    // is checked once it is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->isShowingCancelConfirm(); }));
    EXPECT_EQ(stops, 0);

    // The footer's stop button is reached through the expanded card and must ask the same question
    // as the one in the header.
    card->setExpanded(true);
    card->findChild<QAbstractButton *>(QStringLiteral("footerStop"))->click();
    ASSERT_TRUE(card->isShowingCancelConfirm());
    QPushButton *confirm = card->cancelConfirmation()->findChild<QPushButton *>(QStringLiteral("confirmStop"));
    EXPECT_EQ(confirm->text(), QStringLiteral("Stop syncing"));
    confirm->click();
    EXPECT_EQ(stops, 1);
}

TEST_F(ToastsTest, NoticesAreAnnouncedFromTheWindowsHiddenLabel)
{
    // The offscreen platform has no accessibility bridge, so the alert itself cannot be observed here;
    // the label it is sent from can.
    ManualDeferredWork clock;
    ToastService service(&clock);
    std::unique_ptr<QWidget> window = makeWindow();
    ToastOverlay *overlay = ToastOverlay::install(window.get(), service, &clock);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ToastAnnouncer *announcer = overlay->announcer();
    EXPECT_EQ(announcer->window(), window.get());
    // The label must belong to the window, as the first check shows, yet stay out of sight.
    EXPECT_FALSE(announcer->isVisible());

    Toast toast = makeToast(Kind::progress, QStringLiteral("Syncing"));
    service.show(toast);
    EXPECT_EQ(announcer->lastAnnouncement(), QStringLiteral("Syncing"));
    EXPECT_EQ(announcer->lastPriority(), ToastService::AnnouncementPriority::medium);
    EXPECT_EQ(announcer->alertsSent(), 1);
    // Same id, new kind: the replacement is announced again, now with title and message joined and
    // at high priority, because a failure should not go unheard.
    toast.style = ToastStyle { Kind::error, 0 };
    toast.title = QStringLiteral("Sync failed");
    toast.message = QStringLiteral("Disk full");
    service.show(toast);
    EXPECT_EQ(announcer->lastAnnouncement(), QStringLiteral("Sync failed. Disk full"));
    EXPECT_EQ(announcer->lastPriority(), ToastService::AnnouncementPriority::high);
    EXPECT_EQ(announcer->alertsSent(), 2);
}

TEST_F(ToastsTest, ALocalToastClearsItselfOnlyAsItsStyleSays)
{
    ManualDeferredWork clock;
    std::unique_ptr<QWidget> view = makeWindow(QSize(500, 300));
    // The 3 is the delay in seconds before the toast clears itself, which is why the steps below
    // advance by 3.1.
    ToastModifier *local = ToastModifier::install(view.get(), 3, &clock);

    local->setToast(makeToast(Kind::success, QStringLiteral("Saved")));
    ASSERT_NE(local->card(), nullptr);
    // Translating by pos() is enough here, without the mapTo() used for the stacked card.
    const QRect face = local->card()->faceRect().translated(local->card()->pos());
    EXPECT_EQ(face.bottom() + 1, 300 - 24);
    EXPECT_NEAR(face.center().x(), 250, 1);
    clock.advance(3.1);
    EXPECT_FALSE(local->toast());

    local->setToast(makeToast(Kind::info, QStringLiteral("Copied")));
    clock.advance(3.1);
    EXPECT_FALSE(local->toast()) << "an info toast clears itself when first shown";

    // The same id is kept through all three styles, so each setToast() is an update. Info starts
    // the delay only for a toast that is new, whereas success starts it on an update as well.
    Toast turning = makeToast(Kind::warning, QStringLiteral("Check"));
    local->setToast(turning);
    turning.style = ToastStyle { Kind::info, 0 };
    local->setToast(turning);
    clock.advance(10);
    EXPECT_TRUE(local->toast()) << "turning into info later does not";
    turning.style = ToastStyle { Kind::success, 0 };
    local->setToast(turning);
    clock.advance(3.1);
    EXPECT_FALSE(local->toast()) << "turning into success does";

    local->setToast(makeToast(Kind::error, QStringLiteral("Failed")));
    clock.advance(10);
    EXPECT_TRUE(local->toast()) << "errors stay until closed";
    local->card()->findChild<ToastDismissButton *>()->click();
    EXPECT_FALSE(local->toast());

    local->setToast(makeToast(Kind::success, QStringLiteral("First")));
    // The first toast would clear at 3 s but is replaced at 2 s, and the next step moves the clock
    // to 4 s. The second is an error with no delay of its own, so only a leftover delay from the
    // first could remove it.
    clock.advance(2);
    Toast second = makeToast(Kind::error, QStringLiteral("Second"));
    local->setToast(second);
    clock.advance(2);
    ASSERT_TRUE(local->toast()) << "the first one's delay leaves the new record alone";
    EXPECT_EQ(local->toast()->id, second.id);
}
