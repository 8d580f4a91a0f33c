/*
 * Checks how pointer, focus and keyboard input reach the interactive helpers: the tab bar, row
 * hover, tap target, secondary click and shortcut hints. Apart from the tab bar, these attach to
 * an ordinary widget and observe or extend it, so events are sent to that widget and the helper is
 * asked for the result. Tests that rely on focus or on held keys first wait until their window is
 * active. Most results are read at once; the mouse route of the secondary click needs a turn of
 * the event loop.
 */
#include "ComponentTest.h"

#include "ui/components/KeyboardTapTarget.h"
#include "ui/components/RowHover.h"
#include "ui/components/SecondaryClickGesture.h"
#include "ui/components/ShortcutHint.h"
#include "ui/components/ShortcutHintService.h"
#include "ui/components/ShortcutKey.h"
#include "ui/components/UnderlineTabBar.h"
#include "ui/tokens/FocusRing.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QPushButton>
#include <QTest>

using namespace tessary;

namespace {

// Reaches the widget's handlers before returning, without moving the real pointer, so the hover
// state can be checked on the next line.
void sendEnter(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

using InteractionsTest = test::ComponentTest;

// Built anew on each call, so a tab taken from here is a copy equal to the one in the bar, not the
// same object. Only commands and logs carry a count, and env is the trailing tab.
QList<UnderlineTabBar::Item> pageTabs()
{
    return { { "overview", "Overview", {}, 0, false, false }, { "commands", "Commands", "terminal", 3, false, false },
        { "logs", "Logs", {}, 12, false, false }, { "env", ".env", {}, 0, true, true } };
}

} // namespace

TEST_F(InteractionsTest, TabBarFitsDropsCountsThenScrolls)
{
    UnderlineTabBar bar(pageTabs(), QStringLiteral("overview"), 24, true, 0);
    // The size hint is the width at which everything fits, counts included.
    bar.resize(bar.sizeHint());
    EXPECT_EQ(bar.fit(), UnderlineTabBar::Fit::full);
    const QList<QRectF> full = bar.tabRects();
    // The trailing tab sits at the far edge.
    bar.resize(bar.sizeHint().width() + 200, bar.height());
    EXPECT_NEAR(bar.tabRects().at(3).right(), bar.width(), 1);
    // The extra 200 goes in front of the trailing tab, so the leading tabs stay where they were.
    EXPECT_NEAR(bar.tabRects().at(0).left(), full.at(0).left(), 0.01);
    // The hint must not depend on the current width: it is read while the bar is 200 too wide and
    // still means the full layout. Being 10 short of it is enough to drop the counts.
    bar.resize(bar.sizeHint().width() - 10, bar.height());
    EXPECT_EQ(bar.fit(), UnderlineTabBar::Fit::withoutCounts);
    EXPECT_FALSE(bar.showsCount(pageTabs().at(2)));
    EXPECT_LT(bar.tabRects().at(1).width(), full.at(1).width());
    bar.resize(120, bar.height());
    // At 120 the tabs do not fit even without counts, so the bar scrolls.
    EXPECT_EQ(bar.fit(), UnderlineTabBar::Fit::scrolling);
}

TEST_F(InteractionsTest, TabBarClicksAndHover)
{
    UnderlineTabBar bar(pageTabs(), QStringLiteral("nothing"), 24, true, 0);
    bar.resize(bar.sizeHint().width() + 100, bar.sizeHint().height());
    bar.show();
    // The selection matches no tab, so there is nothing to underline.
    EXPECT_TRUE(bar.underlineRect().isNull());
    QStringList written;
    QObject::connect(&bar, &UnderlineTabBar::selectionWritten, [&](const QString &value) { written.append(value); });
    const QList<QRectF> rects = bar.tabRects();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, rects.at(2).center().toPoint());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, rects.at(2).center().toPoint());
    // Clicking the tab that is already selected writes its value again.
    EXPECT_EQ(written, (QStringList { "logs", "logs" }));
    const QRectF line = bar.underlineRect();
    EXPECT_EQ(line.height(), 2);
    EXPECT_NEAR(line.left(), rects.at(2).left(), 0.01);
    EXPECT_NEAR(line.width(), rects.at(2).width(), 0.01);

    // A late leave of the previous tab does not clear the tab now under the pointer.
    bar.handleTabHover(QStringLiteral("commands"), true);
    bar.handleTabHover(QStringLiteral("overview"), false);
    EXPECT_EQ(bar.hoveredTab(), QStringLiteral("commands"));
    bar.handleTabHover(QStringLiteral("commands"), false);
    EXPECT_EQ(bar.hoveredTab(), QString());

    bar.setFocus(Qt::TabFocusReason);
    // The key starts from logs, the tab selected by the clicks, and moves to env. Space then
    // selects it.
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_Space);
    EXPECT_EQ(bar.selection(), QStringLiteral("env"));
}

TEST_F(InteractionsTest, RowHoverBleedsWithoutWidening)
{
    QWidget parent;
    parent.resize(300, 100);
    auto *row = new QWidget(&parent);
    row->setGeometry(20, 10, 200, 30);
    RowHover hover(row, 8, 8, false);
    parent.show();
    // The vertical padding becomes margins inside the row, while the horizontal padding must not
    // touch the row's own width.
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 8, 0, 8));
    EXPECT_EQ(row->width(), 200);
    ASSERT_NE(hover.highlight(), nullptr);
    // In the parent's coordinates the highlight reaches 8 beyond the row on each side: x = 20 - 8
    // = 12 and width = 200 + 16 = 216.
    EXPECT_EQ(hover.highlight()->geometry(), QRect(12, 10, 216, 30));
    sendEnter(row);
    EXPECT_TRUE(hover.isHovering());
    // The pointer is tracked even while the highlight is switched off. Enabling it therefore shows
    // the highlight at once, without waiting for another enter event.
    EXPECT_FALSE(hover.showsHighlight());
    hover.setEnabled(true);
    EXPECT_TRUE(hover.showsHighlight());
    sendLeave(row);
    EXPECT_FALSE(hover.showsHighlight());
}

TEST_F(InteractionsTest, TapTargetTakesKeyboardFocusOnly)
{
    QWidget window;
    auto *card = new QWidget(&window);
    card->resize(120, 40);
    int taps = 0;
    KeyboardTapTarget target(card, 8, 8, [&] { ++taps; });
    window.show();
    // A widget reports focus only in an active window, so the focus checks below would be
    // meaningless without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Activation hands focus to the first focusable child; a click must not.
    card->clearFocus();
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_FALSE(card->hasFocus());
    card->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(target.isFocused());
    QTest::keyPress(card, Qt::Key_Space);
    // The last argument marks the event as an auto-repeat, as sent while a key is held down.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(card, &repeat);
    QTest::keyRelease(card, Qt::Key_Space);
    // One tap for press, repeat and release together: holding the key must not fire again. The
    // earlier mouse click did not count as a tap either.
    EXPECT_EQ(taps, 1);
    // Measured from the card's own corner: 8 is added on each side, so 120 becomes 136 and the
    // height stays 40.
    EXPECT_EQ(target.focusRing()->outline(), QRectF(-8, 0, 136, 40));
}

TEST_F(InteractionsTest, SecondaryClickReportsWhereTheMenuOpens)
{
    QWidget window;
    window.resize(300, 200);
    auto *rowWidget = new QPushButton(QStringLiteral("Row"), &window);
    rowWidget->setGeometry(10, 10, 200, 40);
    QList<QPoint> points;
    SecondaryClickGesture gesture(rowWidget, [&](const QPoint &point) { points.append(point); });
    int leftClicks = 0;
    QObject::connect(rowWidget, &QPushButton::clicked, [&] { ++leftClicks; });
    window.show();

    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(30, 20), rowWidget->mapToGlobal(QPoint(30, 20)));
    QApplication::sendEvent(rowWidget, &mouse);
    // The mouse path reports on the next turn of the event loop.
    EXPECT_TRUE(points.isEmpty());
    QApplication::processEvents();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.at(0), rowWidget->mapToGlobal(QPoint(30, 20)));

    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    // The keyboard route reports at once. The event carries no useful position, so the menu opens
    // 12 in from the left at the bottom edge of the 200 by 40 button.
    QApplication::sendEvent(rowWidget, &keyboard);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(1), rowWidget->mapToGlobal(QPoint(12, 40)));

    QTest::keyClick(rowWidget, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(points.size(), 3);
    // F10 without Shift is not a request for the menu, so no point is added.
    QTest::keyClick(rowWidget, Qt::Key_F10);
    EXPECT_EQ(points.size(), 3);

    QTest::mouseClick(rowWidget, Qt::RightButton);
    // Watching for secondary clicks must not turn them into normal ones, nor swallow the left
    // click that follows.
    EXPECT_EQ(leftClicks, 0);
    QTest::mouseClick(rowWidget, Qt::LeftButton);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(InteractionsTest, ShortcutHintsShowWhileAltIsHeldAlone)
{
    ShortcutHintService service;
    // Declared after the service and so destroyed before it; the registration never outlives the
    // object it refers to.
    SharedInstance<ShortcutHintService>::Registration registration(service);
    QWidget window;
    window.resize(300, 100);
    auto *enabled = new QPushButton(QStringLiteral("New"), &window);
    enabled->setGeometry(10, 10, 40, 24);
    auto *disabled = new QPushButton(QStringLiteral("Sync"), &window);
    disabled->setGeometry(80, 10, 40, 24);
    disabled->setEnabled(false);
    ShortcutHint enabledHint(enabled, QStringLiteral("Ctrl+N"));
    ShortcutHint disabledHint(disabled, QStringLiteral("Ctrl+S"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(ShortcutHintService::shared().isMonitoring());

    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(ShortcutHintService::shared().isShowingHints());
    EXPECT_TRUE(enabledHint.isShown());
    // The service is showing hints, but a disabled control stays without one, as its shortcut
    // would do nothing.
    EXPECT_FALSE(disabledHint.isShown());
    // Centred over its control, even where it is wider.
    EXPECT_LE((enabledHint.cap()->geometry().center() - enabled->geometry().center()).manhattanLength(), 2);
    // Another key makes this a real shortcut, so the hints go away although Alt is still down. A
    // fresh press of Alt brings them back.
    QTest::keyPress(&window, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(enabledHint.isShown());
    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(enabledHint.isShown());
    QTest::keyRelease(&window, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(enabledHint.isShown());

    ShortcutKey compact(QStringLiteral("K"), false, true);
    ShortcutKey regular(QStringLiteral("K"), false, false);
    EXPECT_LT(compact.sizeHint().height(), regular.sizeHint().height());
}
