/*
 * Opens menus over a test window and checks where they are placed, how keys, clicks and the wheel
 * are treated meanwhile, and how they close. A test hands the shared service a point and a builder
 * for the content, then reads the panel and the navigator back from the service. Rows append their
 * titles to a list in the fixture, which shows what was activated and in which order. The service
 * outlives the single test, so each test ends by dismissing it before the window is destroyed.
 */
#include "MenuTestSupport.h"

#include "ui/menus/FloatingMenu.h"
#include "ui/menus/MenuPanel.h"
#include "ui/menus/PopupMenuNavigator.h"
#include "ui/menus/QuickActionFlyoutRow.h"
#include "ui/menus/QuickActionMenuItem.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// The initializer is what matters: it registers the environment before the tests run, and the
// value is not read.
const bool environment = test::registerMenuEnvironment();

class PopupMenuServiceTest : public test::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const QRect area = test::screenArea();
        window = test::showWindow(QRect(area.x() + 100, area.y() + 100, 500, 400));
        // The window owns the button, so this pointer is valid until the window is reset in
        // TearDown.
        button = new QPushButton(QStringLiteral("Under"), window.get());
        button->setGeometry(300, 300, 120, 40);
        button->show();
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
    }
    // A menu that fits is a child of the window, so it is dismissed and given 200 ms to go before
    // the window is destroyed. The base class is torn down last, in the reverse order of SetUp.
    void TearDown() override
    {
        service().dismiss();
        QTest::qWait(200);
        window.reset();
        UiTest::TearDown();
    }

    static PopupMenuService &service() { return PopupMenuService::shared(); }

    // A menu of three action rows counting what they do; the first dismisses as menu actions do.
    PopupMenuService::ContentBuilder rows()
    {
        // The builder makes no use of the navigator it is handed. The rows are registered with it
        // all the same, as the key test finds three of them. It captures the fixture, so a menu
        // built from it must not outlast the test.
        return [this](PopupMenuNavigator *) {
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(6, 6, 6, 6);
            layout->setSpacing(2);
            for (const QString &title :
                { QStringLiteral("Open"), QStringLiteral("Rename"), QStringLiteral("Delete") }) {
                QuickActionMenuItem::Options options;
                options.iconName = QStringLiteral("folder");
                options.isDestructive = title == QLatin1String("Delete");
                // The menu is dismissed while the row's own callback is still running, and the
                // callback reads its captures afterwards. The row must therefore survive dismiss
                // and be deleted later.
                layout->addWidget(new QuickActionMenuItem(title, options, [this, title] {
                    service().dismiss();
                    actions.append(title);
                }));
            }
            return content;
        };
    }

    QPoint windowPoint(int x, int y) const { return window->mapToGlobal(QPoint(x, y)); }

    std::unique_ptr<QWidget> window;
    QPushButton *button = nullptr;
    int buttonClicks = 0;
    QStringList actions;
};

TEST_F(PopupMenuServiceTest, OpensWithItsSurfaceAtThePointInsideTheWindow)
{
    const QPoint point = windowPoint(40, 30);
    service().show(point, rows());
    ASSERT_TRUE(service().isOpen());
    MenuPanel *panel = service().panel();
    EXPECT_TRUE(panel->isOverlay());
    EXPECT_EQ(panel->parentWidget(), window.get());
    // The point is where the visible surface begins. The panel itself is larger, by the shadow
    // padding around the surface.
    EXPECT_EQ(panel->globalSurfaceRect().topLeft(), point);
    EXPECT_EQ(panel->shadowPadding(), 32);
    EXPECT_TRUE(service().hasMonitors());
}

TEST_F(PopupMenuServiceTest, AMenuThatDoesNotFitTheWindowIsAPopupKeptOnScreen)
{
    const QRect area = test::screenArea();
    // Near the window's right edge: the surface would leave the window.
    service().show(windowPoint(480, 30), rows());
    ASSERT_TRUE(service().isOpen());
    // From x 480 only 20 of the window's 500 pixels are left, too few for the menu, so the panel
    // is a window of its own and not a child. The surface still begins at the point asked for.
    EXPECT_FALSE(service().panel()->isOverlay());
    EXPECT_TRUE(service().panel()->isWindow());
    EXPECT_EQ(service().panel()->globalSurfaceRect().topLeft(), windowPoint(480, 30));
    // Near the screen's bottom right corner: shifted, not flipped, margin included.
    const QPoint corner(area.right() - 5, area.bottom() - 5);
    service().show(corner, rows());
    const QRect frame = service().panel()->globalPanelRect();
    // The sums give the true far edges, since QRect::right() is x + width - 1 and bottom() is
    // likewise one short.
    EXPECT_EQ(frame.x() + frame.width(), area.x() + area.width());
    EXPECT_EQ(frame.y() + frame.height(), area.y() + area.height());
}

TEST_F(PopupMenuServiceTest, KeysNavigateActivateAndEscapeCloses)
{
    service().show(windowPoint(40, 30), rows(), true);
    PopupMenuNavigator *navigator = service().navigator();
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->rows().size(), 3);
    // The menu opens without a focused row: the first Down takes the top row and the second the
    // next one, Rename at index 1.
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Down);
    EXPECT_TRUE(FocusVisibilityService::shared().showsFocusRings());
    const auto rowsInOrder = navigator->orderedRowIds();
    EXPECT_EQ(navigator->focusedRowId(), rowsInOrder.at(1));
    // A Control shortcut passes through; the menu stays.
    test::pressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(service().isOpen());
    test::pressKey(Qt::Key_Return);
    EXPECT_EQ(actions, QStringList { QStringLiteral("Rename") });
    EXPECT_FALSE(service().isOpen());

    service().show(windowPoint(40, 30), rows(), true);
    // Escape closes the menu even with Shift held, whereas the Control shortcut above was left
    // alone. The monitors go together with the menu.
    test::pressKey(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(service().isOpen());
    EXPECT_FALSE(service().hasMonitors());
}

TEST_F(PopupMenuServiceTest, AnOutsideClickClosesTheMenuAndIsNotDelivered)
{
    service().show(windowPoint(40, 30), rows());
    const QPoint onButton = button->mapToGlobal(button->rect().center());
    test::clickAt(window.get(), onButton);
    EXPECT_EQ(buttonClicks, 0);
    // The menu may close a little after the click itself, so the event loop gets a turn before the
    // check.
    QTest::qWait(10);
    EXPECT_FALSE(service().isOpen());
    // Without a menu the same click reaches the button.
    test::clickAt(window.get(), onButton);
    // One click counted, not two: the click that closed the menu was swallowed and not merely held
    // back.
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(PopupMenuServiceTest, ClicksInsideTheMenuAndRightClicksElsewhereKeepItOpen)
{
    service().show(windowPoint(40, 30), rows());
    MenuPanel *panel = service().panel();
    // The transparent margin belongs to the menu.
    test::clickAt(window.get(), panel->globalPanelRect().topLeft() + QPoint(4, 4));
    // A point 4 by 4 from the panel's corner lies within the 32 wide shadow padding, so it hits no
    // row but still counts as inside.
    QTest::qWait(10);
    EXPECT_TRUE(service().isOpen());
    // The same spot closes the menu when it is clicked with the left button.
    test::clickAt(window.get(), button->mapToGlobal(button->rect().center()), Qt::RightButton);
    QTest::qWait(10);
    EXPECT_TRUE(service().isOpen());
    // A click on a row runs its action.
    const auto rowWidgets = panel->findChildren<QuickActionMenuItem *>();
    // The rows come in the order in which they were added, so index 2 is Delete. The count is
    // asserted first because the index depends on it.
    ASSERT_EQ(rowWidgets.size(), 3);
    QTest::mouseClick(rowWidgets.at(2), Qt::LeftButton, {}, rowWidgets.at(2)->rect().center());
    EXPECT_EQ(actions, QStringList { QStringLiteral("Delete") });
}

TEST_F(PopupMenuServiceTest, OpeningAnotherMenuClosesTheFirstAndShowsWithoutMotion)
{
    // The opacity check below tells something only while appear motion can run, so animations are
    // on for this test and off again at its end.
    MotionDriver::setAnimationsEnabled(true);
    service().show(windowPoint(40, 30), rows());
    // A QPointer turns null once its object is deleted, so it can show that the first panel is
    // really gone and not just hidden.
    QPointer<MenuPanel> first = service().panel();
    service().show(windowPoint(60, 50), rows());
    EXPECT_NE(service().panel(), first.data());
    // Straight from one menu to the next: no appear motion.
    EXPECT_DOUBLE_EQ(service().panel()->surfaceOpacity(), 1.0);
    // The replaced panel is not deleted at once. This leaves it time to go.
    QTest::qWait(250);
    EXPECT_TRUE(first.isNull());
    MotionDriver::setAnimationsEnabled(false);
}

TEST_F(PopupMenuServiceTest, DismissWithNothingOpenChangesNothing)
{
    int dismissals = 0;
    auto connection = QObject::connect(&service(), &PopupMenuService::dismissed, [&] { ++dismissals; });
    service().dismiss();
    EXPECT_EQ(dismissals, 0);
    EXPECT_FALSE(service().hasMonitors());
    // The service outlives this test and later ones dismiss it again, so the lambda must not stay
    // connected to a local counter.
    QObject::disconnect(connection);
}

TEST_F(PopupMenuServiceTest, TheWindowBeneathDoesNotScrollWhileAMenuIsOpen)
{
    auto *area = new QScrollArea(window.get());
    auto *tall = new QWidget;
    tall->setMinimumSize(200, 2000);
    area->setWidget(tall);
    area->setGeometry(0, 200, 200, 150);
    area->show();
    service().show(windowPoint(300, 20), rows());
    // The event is sent straight to the viewport, so a value of 0 means that it was stopped on its
    // way, not that the menu lay over the area. An angle of -120 is one wheel notch down.
    QWheelEvent wheel(QPointF(50, 50), area->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
        Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    service().dismiss();
    // The same event now scrolls, so the area had room to move all along: its content is 2000 high
    // in a view of 150.
    QApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

TEST_F(PopupMenuServiceTest, FlyoutRowsOpenTheirSubmenuFromTheKeys)
{
    QPointer<QuickActionFlyoutRow> flyout;
    service().show(
        windowPoint(40, 30),
        [&](PopupMenuNavigator *) {
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(6, 6, 6, 6);
            layout->addWidget(new QuickActionMenuItem(QStringLiteral("Open"), {}, [] {}));
            flyout = new QuickActionFlyoutRow(QStringLiteral("Composer"), QStringLiteral("shippingbox"), false, [&] {
                // Each call makes new row widgets, handed over in a list from top to bottom.
                return QList<QWidget *> { new QuickActionMenuItem(QStringLiteral("Install"), {},
                                              [&] { actions.append(QStringLiteral("Install")); }),
                    new QuickActionMenuItem(
                        QStringLiteral("Update"), {}, [&] { actions.append(QStringLiteral("Update")); }) };
            });
            layout->addWidget(flyout);
            return content;
        },
        true);
    test::pressKey(Qt::Key_Up); // from nothing to the bottom row: the flyout
    test::pressKey(Qt::Key_Return);
    ASSERT_TRUE(flyout->isPresented());
    // As in any level, the submenu's first row gets its focus from the event loop, so it needs a
    // turn before the check.
    QCoreApplication::processEvents();
    PopupMenuNavigator *sub = flyout->submenuNavigator();
    EXPECT_EQ(sub->rows().size(), 2);
    EXPECT_EQ(sub->focusedRowId(), sub->orderedRowIds().value(0));
    // The submenu sits after the row's right edge, its top 34 points above the row's bottom.
    const QRect menu = flyout->submenu()->globalMenuRect();
    // The row's own geometry is relative to its parent, so the rectangle is built from its global
    // position to compare it with the submenu's.
    const QRect row = QRect(flyout->mapToGlobal(QPoint(0, 0)), flyout->size());
    EXPECT_EQ(menu.left(), row.x() + row.width());
    EXPECT_EQ(menu.top(), row.y() + row.height() - 34);
    // The row keeps its fill while its submenu is open, although the keys now act in the submenu.
    EXPECT_TRUE(flyout->showsFill());
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Space);
    // Down goes from Install to Update. These callbacks do not dismiss the menu, so it is still
    // open for the Left that follows.
    EXPECT_EQ(actions, QStringList { QStringLiteral("Update") });
    test::pressKey(Qt::Key_Left);
    // Left closes one level only: the submenu goes and the menu stays.
    EXPECT_FALSE(flyout->isPresented());
    EXPECT_TRUE(service().isOpen());
}

} // namespace
