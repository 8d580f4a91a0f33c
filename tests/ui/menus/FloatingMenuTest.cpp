/*
 * Opens floating menus from a button in a real window and checks where they land, when they scroll
 * and which keys they take. The fixture gives each test a window over the screen's usable area and
 * one anchor button. menuAt moves that button and attaches a menu to it, setPresented opens the
 * menu, and key sends presses to the window, where an open menu gets the first say.
 */
#include "MenuTestSupport.h"

#include "ui/menus/FloatingMenu.h"
#include "ui/menus/FloatingMenuActiveKey.h"
#include "ui/menus/MenuScrollThumb.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// This initialiser runs before the tests start, in time for googletest to take on the
// environments. The interface services are registered first, so the menu service is set up after
// them and torn down before them.
const bool environment = test::registerMenuEnvironment();

// Content of `rows` rows 20 points tall.
QWidget *rowsOf(int rows)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // Without margins or spacing the height is exactly 20 times the rows, which the expected 100
    // for 5 rows relies on.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < rows; ++i) {
        auto *label = new QLabel(QStringLiteral("Row %1").arg(i));
        label->setFixedSize(120, 20);
        layout->addWidget(label);
    }
    return content;
}

class FloatingMenuTest : public test::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = test::showWindow(test::screenArea());
        anchor = new QPushButton(QStringLiteral("Open"), window.get());
        anchor->resize(100, 30);
        anchor->show();
    }
    void TearDown() override
    {
        // Deletes the anchor too, as it is the window's child.
        window.reset();
        UiTest::TearDown();
    }

    FloatingMenu *menuAt(const QPoint &windowPoint, int rows, FloatingMenu::Options options = {})
    {
        anchor->move(windowPoint);
        // Replaces any gap the caller set; the expected positions count on 8.
        options.menuGap = 8;
        return new FloatingMenu(
            anchor, [rows] { return rowsOf(rows); }, options);
    }

    void key(int k, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QApplication::sendEvent(window.get(), &press);
    }

    std::unique_ptr<QWidget> window;
    QPushButton *anchor = nullptr;
};

TEST_F(FloatingMenuTest, OpensBelowOrFlipsAboveNearTheBottom)
{
    FloatingMenu *below = menuAt(QPoint(40, 40), 5);
    below->setPresented(true);
    EXPECT_TRUE(FloatingMenuActiveKey::isActive(anchor));
    EXPECT_EQ(below->effectiveYPosition(), FloatingMenuYPosition::below);
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // 38 is the button's height of 30 plus the gap of 8, and 120 by 100 is the size of five rows.
    EXPECT_EQ(below->globalMenuRect(), QRect(anchorRect.x(), anchorRect.y() + 38, 120, 100));
    EXPECT_EQ(below->scrollArea(), nullptr);
    below->setPresented(false);
    EXPECT_FALSE(FloatingMenuActiveKey::isActive(anchor));

    // The button ends 30 above the window's bottom, too little for 100 points of rows, so the menu
    // has to go above.
    FloatingMenu *flipped = menuAt(QPoint(40, window->height() - 60), 5);
    flipped->setPresented(true);
    EXPECT_EQ(flipped->effectiveYPosition(), FloatingMenuYPosition::above);
    const QRect moved(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // QRect::bottom is the last pixel row inside the rectangle, hence the + 1 to get the edge.
    EXPECT_EQ(flipped->globalMenuRect().bottom() + 1, moved.y() - 8);
}

TEST_F(FloatingMenuTest, ContentTallerThanTheRoomScrollsAtTheMaximumHeight)
{
    FloatingMenu *menu = menuAt(QPoint(40, 40), 40); // 800 points of rows
    menu->setPresented(true);
    ASSERT_TRUE(menu->scrollArea());
    EXPECT_EQ(menu->globalMenuRect().height(), 420);
    // The menu keeps the rows' own width, with nothing added for scrolling.
    EXPECT_EQ(menu->globalMenuRect().width(), 120);
    auto *thumb = menu->scrollArea()->findChild<MenuScrollThumb *>();
    ASSERT_TRUE(thumb);
    EXPECT_TRUE(MenuScrollThumb::thumbRect(thumb->metrics(), thumb->width()).has_value());
    // The window beneath is held still, but the menu lies in that window and still scrolls.
    ASSERT_TRUE(menu->panel()->isOverlay());
    QWidget *viewport = menu->scrollArea()->viewport();
    // An angle delta of -120 is one notch of a usual wheel, towards the end of the content.
    QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton, {},
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_GT(menu->scrollArea()->verticalScrollBar()->value(), 0);
}

TEST_F(FloatingMenuTest, AMenuWithoutRowsLetsKeysThroughAndEscapeCloses)
{
    FloatingMenu *menu = menuAt(QPoint(40, 40), 3);
    menu->setPresented(true);
    int windowKeys = 0;
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c)
            : count(c)
        { }
        // Returning false lets the event go on, so counting does not stop a key from reaching the
        // window.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } counter(&windowKeys);
    window->installEventFilter(&counter);
    for (const int k : { int(Qt::Key_Down), int(Qt::Key_Up), int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Left) })
        key(k);
    key(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(windowKeys, 6);
    EXPECT_TRUE(menu->isPresented());
    key(Qt::Key_Escape);
    EXPECT_FALSE(menu->isPresented());
    // Of the filters on one object, the last installed runs first. Escape must therefore be taken
    // before it reaches the window's filters at all, or the count would be 7.
    EXPECT_EQ(windowKeys, 6);
}

TEST_F(FloatingMenuTest, RowNavigationWrapsAndActivationMayKeepTheMenuOpen)
{
    QList<int> activated;
    FloatingMenu::Options options;
    // With a row count the menu takes the navigation keys that pass through in the test above.
    options.itemCount = 3;
    options.onActivate = [&](int index) {
        activated.append(index);
        return index == 0 ? FloatingMenuActivation::keepOpen : FloatingMenuActivation::dismiss;
    };
    FloatingMenu *menu = menuAt(QPoint(40, 40), 3, options);
    menu->setPresented(true);
    key(Qt::Key_Down);
    EXPECT_EQ(menu->focusedIndex(), 0);
    key(Qt::Key_Space);
    EXPECT_TRUE(menu->isPresented());
    // The rows shrank under a focus beyond them: Up goes one back, Down wraps.
    menu->setFocusedIndex(5);
    key(Qt::Key_Up);
    EXPECT_EQ(menu->focusedIndex(), 4);
    // Down adds one and wraps by the row count: from 4, (4 + 1) % 3 is 2.
    key(Qt::Key_Down);
    EXPECT_EQ(menu->focusedIndex(), 2);
    key(Qt::Key_Return);
    EXPECT_EQ(activated, (QList<int> { 0, 2 }));
    EXPECT_FALSE(menu->isPresented());
    EXPECT_EQ(menu->focusedIndex(), std::nullopt);
}

} // namespace
