/*
 * Checks the arithmetic that places menus and their scroll thumb, as tables of named cases with
 * exact expected numbers. The functions get the screen, the anchor and the sizes as arguments, so
 * the tests open no window of their own. Popups are placed from a point; floating menus are placed
 * from an anchor rectangle, with the side and height limit tested apart from the final frame.
 */
#include "MenuTestSupport.h"

#include "ui/menus/FloatingMenuPlacement.h"
#include "ui/menus/MenuScrollThumb.h"
#include "ui/menus/PopupMenuPlacement.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

const bool environment = test::registerMenuEnvironment();

// The right edge is at 1600 and the bottom at 25 + 975 = 1000.
const QRect screen(0, 25, 1600, 975);

struct PopupCase
{
    const char *name;
    QPoint point;
    QSize panel;
    QRect expected;
};

TEST(PopupMenuPlacement, SurfaceStartsAtThePointAndShiftsInsideTheScreen)
{
    const PopupCase cases[] = {
        { "room everywhere", { 400, 300 }, { 264, 200 }, { 368, 268, 264, 200 } },
        { "near the right edge moves left", { 1500, 300 }, { 264, 200 }, { 1336, 268, 264, 200 } },
        { "near the bottom moves up over the point", { 400, 950 }, { 264, 200 }, { 368, 800, 264, 200 } },
        { "near the top stays below the top bar", { 400, 30 }, { 264, 200 }, { 368, 25, 264, 200 } },
        { "in the corner both", { 1590, 990 }, { 264, 200 }, { 1336, 800, 264, 200 } },
        { "wider and taller than the screen keeps left and top", { 400, 300 }, { 1700, 1100 }, { 0, 25, 1700, 1100 } },
    };
    for (const PopupCase &c : cases) {
        // The panel starts 32 left of and above the point: (400, 300) gives (368, 268). For x
        // 1500, 1468 + 264 passes 1600, so x becomes 1600 - 264 = 1336. Left and top win in the
        // end: at 1700 wide, 1600 - 1700 = -100 is raised to 0.
        const QRect placed = PopupMenuPlacement::place(c.point, c.panel, 32, screen);
        EXPECT_EQ(placed, c.expected) << c.name;
    }
    // Without a screen the panel stays where the point puts it.
    EXPECT_EQ(PopupMenuPlacement::place({ 5000, 5000 }, { 100, 100 }, 32, std::nullopt), QRect(4968, 4968, 100, 100));
}

TEST(PopupMenuPlacement, ThePointsScreenOrElseThePrimary)
{
    const QList<QRect> screens { { 0, 0, 1000, 800 }, { 1000, 0, 1000, 800 } };
    // Entry by entry the usable part of the screens above; the second loses 40 at its bottom.
    const QList<QRect> areas { { 0, 25, 1000, 775 }, { 1000, 0, 1000, 760 } };
    EXPECT_EQ(PopupMenuPlacement::screenAreaFor({ 1500, 10 }, screens, areas, areas.at(0)), areas.at(1));
    // x 5000 lies on neither screen, so the last argument is the answer, even when it is nullopt.
    EXPECT_EQ(PopupMenuPlacement::screenAreaFor({ 5000, 10 }, screens, areas, areas.at(0)), areas.at(0));
    EXPECT_EQ(PopupMenuPlacement::screenAreaFor({ 5000, 10 }, {}, {}, std::nullopt), std::nullopt);
}

struct SideCase
{
    const char *name;
    QRect anchor;
    FloatingMenuYPosition requested;
    qreal contentHeight;
    FloatingMenuPlacement::SideChoice expected;
};

TEST(FloatingMenuPlacement, OpensOnTheRequestedSideWhileItHasRoom)
{
    using enum FloatingMenuYPosition;
    // Screen 25…1000: below an anchor ending at y the room is 1000 − y − gap − 8.
    const SideCase cases[] = {
        { "below with room", { 100, 100, 80, 30 }, below, 300, { below, 420 } },
        { "below near the bottom flips up", { 100, 800, 80, 30 }, below, 300, { above, 420 } },
        // Equal room both sides (anchor centred): stays below, taller content scrolls.
        { "below with equal room stays", { 100, 497, 80, 30 }, below, 600, { below, 420 } },
        { "above with room", { 100, 800, 80, 30 }, above, 300, { above, 420 } },
        { "above near the top flips down", { 100, 60, 80, 30 }, above, 300, { below, 420 } },
        { "neither side has 120: at least 120", { 100, 40, 80, 930 }, below, 300, { below, 120 } },
        { "less room below than needed, more above: flips up", { 100, 600, 80, 30 }, below, 500, { above, 420 } },
        { "short of room both sides, more below: stays below", { 100, 400, 80, 200 }, below, 500, { below, 384 } },
    };
    for (const SideCase &c : cases) {
        // An anchor from 800 to 830 leaves 1000 - 830 - 8 - 8 = 154 below, too little for 300, but
        // 800 - 25 - 8 - 8 = 759 above, so the menu flips. The height limit is the room on the
        // chosen side, held between 120 and 420: an anchor from 400 to 600 leaves 384 below
        // against 359 above and gets 384.
        const auto choice = FloatingMenuPlacement::chooseSide(c.anchor, screen, c.requested, 8, c.contentHeight);
        EXPECT_EQ(choice.side, c.expected.side) << c.name;
        EXPECT_DOUBLE_EQ(choice.maximumHeight, c.expected.maximumHeight) << c.name;
    }
}

struct FrameCase
{
    const char *name;
    FloatingMenuXPosition x;
    FloatingMenuYPosition y;
    QRect anchor;
    qreal gap;
    qreal xOffset;
    // Counts upwards, against the screen's y axis: 34 takes the panel from 390 to 356.
    qreal yOffset;
    QRect expected;
};

TEST(FloatingMenuPlacement, PanelFrameAlignsTheVisibleMenuWithTheAnchor)
{
    using enum FloatingMenuXPosition;
    using enum FloatingMenuYPosition;
    // The visible menu sits 40 inside the panel on each side. Leading and below thus gives x 500 -
    // 40 = 460 and y 430 + 8 - 40 = 398, while above gives y 400 - 8 - 200 - 40 = 152.
    const QSize panel(280, 280); // 200 × 200 visible
    const QRect anchor(500, 400, 100, 30);
    const FrameCase cases[] = {
        // Visible menu: left at the anchor's left, top 8 below its bottom.
        { "leading below", leading, below, anchor, 8, 0, 0, { 460, 398, 280, 280 } },
        // Visible menu: bottom 8 above the anchor's top.
        { "leading above", leading, above, anchor, 8, 0, 0, { 460, 152, 280, 280 } },
        { "centred", center, below, anchor, 8, 0, 0, { 410, 398, 280, 280 } },
        { "trailing", trailing, below, anchor, 8, 0, 0, { 360, 398, 280, 280 } },
        { "after trailing, raised 34 (a submenu)", afterTrailing, below, anchor, 0, 0, 34, { 560, 356, 280, 280 } },
        { "detail flyout offset 206 right, raised 30", trailing, below, anchor, 0, 206, 30, { 566, 360, 280, 280 } },
        { "trailing past the left edge moves right", trailing, below, { 20, 400, 60, 30 }, 8, 0, 0,
            { -40, 398, 280, 280 } },
        { "leading past the right edge moves left", leading, below, { 1500, 400, 60, 30 }, 8, 0, 0,
            { 1360, 398, 280, 280 } },
    };
    for (const FrameCase &c : cases) {
        // The visible menu is kept on the screen, not the whole panel. For the anchor from 20 to
        // 80, trailing puts the menu's left at 80 - 200 = -120; it moves to 0, and the panel
        // starts at -40.
        const FloatingMenuPlacement::Placement placement { c.anchor, c.x, c.y, c.gap, c.xOffset, c.yOffset, screen };
        EXPECT_EQ(placement.panelFrame(panel), c.expected) << c.name;
    }
    // With no screen known nothing is clamped: the menu stays against its anchor.
    const FloatingMenuPlacement::Placement noScreen { anchor, leading, below, 8, 0, 0, QRect() };
    EXPECT_EQ(noScreen.panelFrame(panel), QRect(460, 398, 280, 280));
}

TEST(MenuScrollThumb, FollowsTheScrollPositionInsideItsTrack)
{
    struct Case
    {
        const char *name;
        // In order: scroll offset, content height, viewport height.
        MenuScrollThumb::Metrics metrics;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        { "at the top", { 0, 600, 300 }, QRectF(95, 6, 4, 144) },
        { "at the bottom", { 300, 600, 300 }, QRectF(95, 150, 4, 144) },
        { "bounced past the top", { -40, 600, 300 }, QRectF(95, 6, 4, 144) },
        { "bounced past the bottom", { 400, 600, 300 }, QRectF(95, 150, 4, 144) },
        { "long content keeps the minimum height", { 0, 6000, 300 }, QRectF(95, 6, 4, 24) },
        { "a point more is nothing to scroll", { 0, 301, 300 }, std::nullopt },
        { "a viewport of 36 is too short", { 0, 600, 36 }, std::nullopt },
    };
    // The track is the viewport less 6 at both ends. For 300 that is 288, and with half of 600 in
    // view the thumb is 144 tall, its top running from 6 to 150; offsets beyond either end are
    // clamped. For 6000, 288 * 300 / 6000 = 14.4 is raised to 24. A viewport of 36 has a track of
    // 24, which leaves even the smallest thumb no room to move.
    for (const Case &c : cases)
        EXPECT_EQ(MenuScrollThumb::thumbRect(c.metrics, 100), c.expected) << c.name;
}

} // namespace
