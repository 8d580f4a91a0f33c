/*
 * Drives tooltips through a real window while time and pointer are under the test's control, so
 * waits are checked without sleeping. The fixture attaches a tooltip to two neighbouring buttons;
 * a test moves the pointer, sends enter or leave, advances the clock and then looks at what the
 * controller shows. The controller reads both clock and pointer through callbacks, so a test can
 * also move the pointer without any event, as when it slips away unnoticed. Placement arithmetic
 * and bubble sizes are checked directly, without the controller.
 */
#include "OverlayTest.h"

#include "ui/components/ComponentStyle.h"
#include "ui/overlays/Tooltip.h"
#include "ui/overlays/TooltipContentView.h"
#include "ui/overlays/TooltipPlacement.h"
#include "ui/overlays/TooltipWindowController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace tessary;
using namespace tessary::test;

namespace {

// The value is unused; the initializer is what matters, because it runs during static
// initialization, before the tests start.
const bool environment = registerUiEnvironment();

class TooltipsTest : public OverlayTest
{
protected:
    // Members are built in this order and destroyed in reverse. The controller keeps hold of the
    // clock and reads the pointer through this fixture, so both must come before it. The window
    // comes after it, so the buttons are destroyed while the controller they were attached with
    // still exists.
    ManualDeferredWork clock;
    QPoint pointer;
    TooltipWindowController controller { &clock, [this] { return clock.now(); }, [this] { return pointer; } };
    std::unique_ptr<QWidget> window = makeWindow(QSize(600, 400));
    // Owned by the window as child widgets, so these pointers are valid only as long as it lives.
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;

    void SetUp() override
    {
        OverlayTest::SetUp();
        first = new QPushButton(QStringLiteral("One"), window.get());
        // At y 200 there is room above for a bubble inside the 400 tall window. The buttons end
        // and start at x 180 and 190, so no point lies on both.
        first->setGeometry(100, 200, 80, 30);
        second = new QPushButton(QStringLiteral("Two"), window.get());
        second->setGeometry(190, 200, 80, 30);
        // The content callback copies the button pointer, as the loop variable is gone by the time
        // a tooltip is built.
        for (QPushButton *button : { first, second })
            Tooltip::attach(
                button, TooltipPosition::above, TooltipConfiguration::text(),
                [button] { return new QLabel(button->text() + QStringLiteral(" does a thing")); }, controller);
        window->show();
        // A failed assertion here keeps the test body from running, which matters because the
        // tests map widget positions to the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void hover(QWidget *view)
    {
        // Set before the event goes out, so a controller that asks for the pointer while handling
        // the enter already gets the new place.
        pointer = view->mapToGlobal(view->rect().center());
        sendEnter(view);
    }

    void leave(QWidget *view)
    {
        // (5, 5) is inside the window but on neither button. Tests that call sendLeave alone leave
        // the pointer where it was.
        pointer = window->mapToGlobal(QPoint(5, 5));
        sendLeave(view);
    }
};

} // namespace

TEST(TooltipPlacementTest, PanelsSitBesideTheirAnchorOrThePointer)
{
    // With 16 of margin on each side, this panel holds a bubble of 68 by 28.
    const QSizeF panel(100, 60);
    struct Case
    {
        const char *name;
        QRectF anchor;
        QPointF pointer;
        TooltipPosition position;
        // Without a value there is no area to push the panel into, and the raw position is
        // expected.
        std::optional<QRectF> visible;
        QPointF origin;
    };
    // The first row worked through: x is 120 - 50 = 70 and y is 100 - 8 + 16 - 60 = 48, which puts
    // the bubble's bottom at 48 + 60 - 16 = 92, 8 above the anchor. In the tall view the band
    // starts 12 above the pointer, at 288. The last two rows would give x 525, with the panel
    // ending at 625, and y -50; both are moved to stay 4 inside the visible area.
    const QList<Case> cases {
        // A small view: the bubble (16 inside the panel) keeps 8 from its edge.
        { "above a small view", QRectF(100, 100, 40, 20), QPointF(120, 110), TooltipPosition::above, std::nullopt,
            QPointF(120 - 50, 100 - 8 + 16 - 60) },
        { "below a small view", QRectF(100, 100, 40, 20), QPointF(120, 110), TooltipPosition::below, std::nullopt,
            QPointF(70, 120 + 8 - 16) },
        { "leading", QRectF(100, 100, 40, 20), QPointF(120, 110), TooltipPosition::leading, std::nullopt,
            QPointF(100 - 100 - 8 + 16, 110 - 30) },
        { "trailing", QRectF(100, 100, 40, 20), QPointF(120, 110), TooltipPosition::trailing, std::nullopt,
            QPointF(140 + 8 - 16, 80) },
        // 300 wide, 20 tall, hovered near its right end: centred on the pointer, 8 above the view.
        { "a wide view", QRectF(100, 100, 300, 20), QPointF(380, 110), TooltipPosition::above, std::nullopt,
            QPointF(380 - 50, 100 - 8 + 16 - 60) },
        // A tall view: the band around the pointer, not the view's top.
        { "a tall view", QRectF(100, 100, 40, 400), QPointF(120, 300), TooltipPosition::above, std::nullopt,
            QPointF(70, 288 - 8 + 16 - 60) },
        { "pushed in from the right edge", QRectF(560, 100, 30, 20), QPointF(575, 110), TooltipPosition::above,
            QRectF(0, 0, 600, 800), QPointF(600 - 100 - 4, 48) },
        { "above at the top stays above, pushed down", QRectF(100, 2, 40, 20), QPointF(120, 12), TooltipPosition::above,
            QRectF(0, 0, 600, 800), QPointF(70, 4) },
    };
    for (const Case &c : cases) {
        const QPointF origin = TooltipPlacement::origin(c.anchor, c.pointer, panel, c.position, c.visible);
        EXPECT_NEAR(origin.x(), c.origin.x(), 1e-9) << c.name;
        EXPECT_NEAR(origin.y(), c.origin.y(), 1e-9) << c.name;
    }
}

TEST_F(TooltipsTest, ShowsAfterTheDelayAndAtOnceForANeighbour)
{
    hover(first);
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
    EXPECT_TRUE(controller.isShowPending());
    // Nothing at 0.4 here, while the last wait of this test is over at 0.5, so together they bound
    // the delay.
    clock.advance(0.4);
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
    clock.advance(0.2);
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    EXPECT_TRUE(controller.isInWindow()) << "it fits inside the window";
    // The bubble's rectangle is relative to the panel, so it is moved by the panel's origin to
    // compare it with screen positions.
    const QRect bubble = controller.tooltipWindow()->bubbleRect().translated(controller.panelGeometry().topLeft());
    // QRect::bottom() is the last row inside the rectangle, hence the 1 to reach its real edge.
    EXPECT_EQ(bubble.bottom() + 1, first->mapToGlobal(QPoint(0, 0)).y() - 8);

    // Straight onto the neighbour: the new tooltip replaces the old at once.
    sendLeave(first);
    hover(second);
    // The clock has not moved since the first tooltip appeared, so this one cannot come from a
    // wait that ended.
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    EXPECT_EQ(
        qobject_cast<QLabel *>(controller.tooltipWindow()->content())->text(), QStringLiteral("Two does a thing"));

    // Within the grace period after it went: at once; after it: the full wait.
    leave(second);
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
    // 0.39 is still inside the grace period and the 0.4 further down is already outside, which
    // pins its end between the two.
    clock.advance(0.39);
    hover(first);
    EXPECT_NE(controller.tooltipWindow(), nullptr);
    leave(first);
    clock.advance(0.4);
    hover(second);
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
    clock.advance(0.5);
    EXPECT_NE(controller.tooltipWindow(), nullptr);
}

TEST_F(TooltipsTest, ClicksScrollsAndLeavingEndIt)
{
    hover(first);
    // The click lands on the window, away from the hovered button, and still has to cancel the
    // wait.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    clock.advance(1);
    EXPECT_EQ(controller.tooltipWindow(), nullptr) << "a click during the wait cancels it";

    // Ends the earlier hover, so the next enter starts a wait of its own.
    sendLeave(first);
    hover(first);
    clock.advance(0.6);
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the window and
    // not to the button under the pointer.
    QWheelEvent wheel(QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.get(), &wheel);
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
    sendLeave(first);
    hover(second);
    // No time has passed since the scroll, so a hide by leaving would have allowed an immediate
    // tooltip here.
    EXPECT_EQ(controller.tooltipWindow(), nullptr) << "after a scroll the next one waits in full";
    clock.advance(0.6);
    ASSERT_NE(controller.tooltipWindow(), nullptr);

    // The pointer moved off between ticks, or the view went away.
    pointer = window->mapToGlobal(QPoint(5, 5));
    // Called by hand in place of a tick. No leave event was sent, so only the pointer's position
    // can tell the controller to hide.
    controller.checkAnchor();
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
    sendLeave(second);
    hover(second);
    clock.advance(0.6);
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    // Neither the clock nor checkAnchor is used after this, so hiding the view must itself take
    // the tooltip down.
    second->hide();
    EXPECT_EQ(controller.tooltipWindow(), nullptr);
}

TEST_F(TooltipsTest, ItFollowsAMovingViewAndNeverShowsForAPointerThatLeft)
{
    hover(first);
    clock.advance(0.6);
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    const QRect before = controller.panelGeometry();
    first->move(first->x() + 30, first->y() - 10);
    // Moves with the button, so the pointer stays over the same spot of it and the panel's shift
    // can be compared exactly.
    pointer += QPoint(30, -10);
    controller.checkAnchor();
    EXPECT_EQ(controller.panelGeometry().topLeft(), before.topLeft() + QPoint(30, -10));

    leave(first);
    // Lets the grace period run out; otherwise the second button's tooltip would appear at once
    // and there would be no wait to test.
    clock.advance(1);
    hover(second);
    // Only the position changes and no leave is sent, so the controller has to check the pointer
    // again when the wait ends.
    pointer = window->mapToGlobal(QPoint(5, 5));
    clock.advance(0.6);
    EXPECT_EQ(controller.tooltipWindow(), nullptr) << "the pointer left before the wait ended";
}

TEST_F(TooltipsTest, DisabledSubtreesShowNothingAndHideWhatIsUp)
{
    hover(first);
    clock.advance(0.6);
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    // Done while the first button's tooltip is up, which it must not affect until the second
    // button is entered.
    Tooltip::setTooltipsDisabled(second, true);
    sendLeave(first);
    hover(second);
    EXPECT_EQ(controller.tooltipWindow(), nullptr) << "entering a disabled view hides the other tooltip";
    clock.advance(1);
    EXPECT_EQ(controller.tooltipWindow(), nullptr);

    sendLeave(second);
    Tooltip::setTooltipsDisabled(second, false);
    hover(first);
    clock.advance(0.6);
    ASSERT_NE(controller.tooltipWindow(), nullptr);
    // Set on the window, not on the button, so the check has to cover the hovered view's
    // ancestors.
    Tooltip::setTooltipsDisabled(window.get(), true);
    EXPECT_EQ(controller.tooltipWindow(), nullptr) << "turning them off under the pointer hides it";
}

TEST_F(TooltipsTest, ABubbleScrollsOnlyPastItsMaximumHeight)
{
    TooltipConfiguration configuration;
    configuration.maxWidth = 120;
    auto *fits = new QWidget;
    fits->setFixedSize(80, 44);
    TooltipContentView exact(fits, configuration, TooltipPosition::above);
    // 44 is the greatest content height here: exactly 44 fits, and the 45 below scrolls.
    EXPECT_FALSE(exact.scrolls());
    EXPECT_EQ(exact.bubbleRect().size(), QSize(80 + 20, 44 + 10));
    auto *taller = new QWidget;
    taller->setFixedSize(80, 45);
    TooltipContentView scrolled(taller, configuration, TooltipPosition::above);
    EXPECT_TRUE(scrolled.scrolls());
    // A scrolling bubble takes the full 120 of width instead of the content's 80, and its height
    // stops at 44. The 20 and 10 are the padding, as in the bubble that fits.
    EXPECT_EQ(scrolled.bubbleRect().size(), QSize(120 + 20, 44 + 10));

    auto *shortText = new QLabel(QStringLiteral("Open"));
    TooltipContentView narrow(shortText, TooltipConfiguration::text(), TooltipPosition::above);
    EXPECT_LT(narrow.bubbleRect().width(), 250 + 24) << "only as wide as its text";
    // The 32 is the margin of 16 on both sides that the placement table also counts on.
    EXPECT_EQ(narrow.sizeHint(), narrow.bubbleRect().size() + QSize(32, 32));
}

TEST_F(TooltipsTest, GalleryOfATooltipOverItsView)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        // Chosen before any widget is made, so host, button and label are all created under this
        // scheme.
        useScheme(scheme);
        // Clock and controller are new for each scheme, so no grace period or open tooltip carries
        // over from the light run to the dark one.
        ManualDeferredWork localClock;
        QPoint at;
        TooltipWindowController local(
            &localClock, [&] { return localClock.now(); }, [&] { return at; });
        std::unique_ptr<QWidget> host = makeWindow(QSize(360, 200));
        auto *button = new QPushButton(QStringLiteral("Open terminal"), host.get());
        button->setGeometry(120, 120, 120, 30);
        Tooltip::attach(
            button, TooltipPosition::above, TooltipConfiguration::text(),
            [] {
                auto *label = new QLabel(QStringLiteral("Opens a terminal in the project's folder, with its PHP"));
                label->setFont(ComponentStyle::font(11));
                return label;
            },
            local);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        at = button->mapToGlobal(button->rect().center());
        sendEnter(button);
        localClock.advance(0.6);
        ASSERT_NE(local.tooltipWindow(), nullptr);
        // The picture is a grab of the host, which paints only that widget and its children. A
        // tooltip in a window of its own would be missing from it.
        ASSERT_TRUE(local.isInWindow());
        QApplication::processEvents();
        GallerySheet sheet(QStringLiteral("overlays"), QStringLiteral("tooltip-") + suffix(scheme));
        sheet.add(QStringLiteral("Tooltip above a button"), { host->grab().toImage() });
        sheet.write({ QStringLiteral("window") });
        // Taken down while the host still exists, as the host is destroyed at the end of this
        // pass.
        local.hide(false);
    }
}
