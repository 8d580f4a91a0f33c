/*
 * Drives menu navigators directly through handleKey and checks the focus, activations and submenu
 * state that result. Each test builds one or two Level objects, whose row callbacks count into the
 * level's own map, so a test sends a key and then reads the focused row, the open child or the
 * counts. With two levels, keys go to the parent's navigator and act in the child once it is open.
 * The levels are tied together by what the opening callback returns and, in the pointer test, by a
 * link from child to parent as well.
 */
#include "MenuTestSupport.h"

#include "ui/menus/PopupMenuNavigator.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// A level of rows at given heights, counting activations by row.
struct Level
{
    PopupMenuNavigator navigator;
    QList<QUuid> ids;
    QMap<QUuid, int> activations;

    // Ids follow the order of the list, not the heights: with { 60, 0, 30 } the topmost row is
    // ids.at(1).
    explicit Level(const QList<qreal> &minYs)
    {
        for (const qreal y : minYs)
            add(y);
    }

    // The activation callback captures this, so the Level must be alive for any key that reaches
    // its navigator. A row added without openSubmenu has no submenu, and Return activates it
    // instead of opening anything.
    QUuid add(qreal minY, std::function<PopupMenuNavigator *()> openSubmenu = {}, std::function<void()> close = {})
    {
        const QUuid id = QUuid::createUuid();
        ids.append(id);
        // The map gets its entry at the first activation, so an empty map means that no row was
        // activated.
        navigator.registerRow(
            id, { minY, [this, id] { ++activations[id]; }, std::move(openSubmenu), std::move(close) });
        return id;
    }
    bool key(int k, Qt::KeyboardModifiers m = {}) { return navigator.handleKey(k, m); }
    std::optional<QUuid> focused() const { return navigator.focusedRowId(); }
};

using PopupMenuNavigatorTest = test::UiTest;

TEST_F(PopupMenuNavigatorTest, ArrowsAndTabMoveByPositionAndWrap)
{
    // Registered out of order: the order is by top edge.
    Level level({ 60, 0, 30 });
    const QUuid top = level.ids.at(1);
    const QUuid middle = level.ids.at(2);
    const QUuid bottom = level.ids.at(0);
    struct Step
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QUuid expected;
    };
    // Each step starts from the focus the one before it left, so their order matters: from no
    // focus to 0, 30 and 60, round to 0, back round to 60, then up to 30 and 0. Going up with Tab
    // is tried both as Key_Backtab and as Key_Tab with Shift.
    const Step steps[] = {
        { Qt::Key_Down, {}, top },
        { Qt::Key_Down, {}, middle },
        { Qt::Key_Tab, {}, bottom },
        { Qt::Key_Down, {}, top },
        { Qt::Key_Up, {}, bottom },
        { Qt::Key_Backtab, Qt::ShiftModifier, middle },
        { Qt::Key_Tab, Qt::ShiftModifier, top },
    };
    for (const Step &step : steps) {
        EXPECT_TRUE(level.key(step.key, step.modifiers));
        EXPECT_EQ(level.focused(), step.expected);
    }
    // Without a focus, Up enters from the bottom, just as the first Down above entered from the
    // top.
    level.navigator.setFocusedRowId(std::nullopt);
    EXPECT_TRUE(level.key(Qt::Key_Up));
    EXPECT_EQ(level.focused(), bottom);
    // A row moved in place changes the order at the next key.
    level.navigator.setRowMinY(top, 100);
    EXPECT_TRUE(level.key(Qt::Key_Down));
    EXPECT_EQ(level.focused(), top);
}

TEST_F(PopupMenuNavigatorTest, ReturnSpaceAndEnterActivateTheFocusedRow)
{
    Level level({ 0, 30 });
    EXPECT_TRUE(level.key(Qt::Key_Return)); // nothing focused: used, does nothing
    EXPECT_TRUE(level.activations.isEmpty());
    level.key(Qt::Key_Down);
    for (const int k : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter })
        EXPECT_TRUE(level.key(k));
    EXPECT_EQ(level.activations.value(level.ids.at(0)), 3);
    // False means that the key was not used: Right needs a focused row with a submenu, Left an
    // open submenu, and a letter means nothing to the navigator.
    EXPECT_FALSE(level.key(Qt::Key_Right)); // no submenu
    EXPECT_FALSE(level.key(Qt::Key_Left));
    EXPECT_FALSE(level.key(Qt::Key_A));
    // The focused row goes away: no focus, the next Down starts at the top.
    level.navigator.unregisterRow(level.ids.at(0));
    EXPECT_EQ(level.focused(), std::nullopt);
    level.key(Qt::Key_Down);
    // ids still holds the removed row at index 0, so the row at 30, now the top one, is index 1.
    EXPECT_EQ(level.focused(), level.ids.at(1));
}

TEST_F(PopupMenuNavigatorTest, SubmenusOpenFromTheKeysAndCloseWithLeft)
{
    Level child({});
    int closes = 0;
    Level parent({ 0 });
    // The flyout at 30 lies below the plain row at 0, so it takes two Downs to reach it.
    const QUuid flyout = parent.add(
        30, [&] { return &child.navigator; }, [&] { ++closes; });
    parent.key(Qt::Key_Down);
    parent.key(Qt::Key_Down);
    ASSERT_EQ(parent.focused(), flyout);
    EXPECT_TRUE(parent.key(Qt::Key_Return));
    EXPECT_EQ(parent.navigator.openChild(), &child.navigator);
    EXPECT_TRUE(parent.activations.isEmpty()); // opening is not activating
    // The submenu's rows arrive in one pass after it opened: the topmost takes the focus.
    EXPECT_TRUE(child.navigator.focusesFirstRowWhenReady());
    child.add(50);
    child.add(10);
    // The focus is given from the event loop, not at the first registration: the row at 50 arrives
    // first, yet the one at 10 gets the focus.
    QCoreApplication::processEvents();
    EXPECT_EQ(child.focused(), child.ids.at(1));
    // Keys now act inside the submenu.
    EXPECT_TRUE(parent.key(Qt::Key_Down));
    EXPECT_EQ(child.focused(), child.ids.at(0));
    // The key that opened the flyout before now activates the child's row, since the child is
    // open.
    EXPECT_TRUE(parent.key(Qt::Key_Return));
    EXPECT_EQ(child.activations.value(child.ids.at(0)), 1);
    // Left closes through the row's close callback and drops the child. With no child left, the
    // next Left is not used.
    EXPECT_TRUE(parent.key(Qt::Key_Left));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(parent.navigator.openChild(), nullptr);
    EXPECT_FALSE(parent.key(Qt::Key_Left));
    // The parent's focus stayed on the flyout while the child was open, so Right can open it again
    // at once.
    EXPECT_TRUE(parent.key(Qt::Key_Right));
    EXPECT_EQ(parent.navigator.openChild(), &child.navigator);
}

TEST_F(PopupMenuNavigatorTest, ThePointerMovesFocusAcrossLevelsAndHidesRings)
{
    Level parent({ 0 });
    Level child({ 0, 20 });
    const QUuid flyout = parent.add(
        30, [&] { return &child.navigator; }, [] {});
    // This link lets the pointer's focus in the child also focus the flyout row and mark the child
    // as open in the parent, though no key opened it.
    child.navigator.setParentNavigator(&parent.navigator, flyout);
    // Turned on first, so that the pointer hiding the rings shows as a change.
    FocusVisibilityService::shared().setShowsFocusRings(true);
    child.navigator.focusFromPointer(child.ids.at(1));
    EXPECT_EQ(child.focused(), child.ids.at(1));
    EXPECT_EQ(parent.focused(), flyout);
    EXPECT_EQ(parent.navigator.openChild(), &child.navigator);
    EXPECT_FALSE(FocusVisibilityService::shared().showsFocusRings());
    // Back onto another row of the parent: the submenu is forgotten (not closed).
    parent.navigator.focusFromPointer(parent.ids.at(0));
    EXPECT_EQ(parent.navigator.openChild(), nullptr);
    // clearOpenChild only forgets the child of the row named.
    parent.key(Qt::Key_Down);
    parent.key(Qt::Key_Right);
    parent.navigator.clearOpenChild(parent.ids.at(0));
    EXPECT_EQ(parent.navigator.openChild(), &child.navigator);
    parent.navigator.clearOpenChild(flyout);
    EXPECT_EQ(parent.navigator.openChild(), nullptr);
}

TEST_F(PopupMenuNavigatorTest, AnUnchangedFocusNotifiesNobody)
{
    Level level({ 0 });
    int changes = 0;
    QObject::connect(&level.navigator, &PopupMenuNavigator::focusedRowIdChanged, [&] { ++changes; });
    // The first call goes from no focus to the row and is notified. The second changes nothing, so
    // the count stays at 1.
    level.navigator.setFocusedRowId(level.ids.at(0));
    level.navigator.setFocusedRowId(level.ids.at(0));
    EXPECT_EQ(changes, 1);
}

} // namespace
