/*
 * Exercises the drop-down picker through its trigger, its typeahead filter and the cards beside
 * its options, and the trigger's look as a plain function of its state. The fixture keeps an
 * active window and sends keys to that window, so it is up to the open menu to pick them up.
 * Typing narrows the rows and moves the focus to the first match; Return or a click then chooses a
 * row by its id and closes the menu.
 */
#include "ui/UiTestEnvironment.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/FloatingMenuPicker.h"
#include "ui/pickers/FloatingMenuPickerButtonStyle.h"
#include "ui/pickers/FloatingMenuPickerContent.h"
#include "ui/pickers/StatGraphFlyout.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Three of the four titles contain "sql" and Redis does not, which the filter tests rely on. Redis
// also has a colour in place of a symbol.
QList<PickerOption> databases()
{
    return {
        { QStringLiteral("mysql"), QStringLiteral("MySQL"), QStringLiteral("cylinder"), {}, {}, {} },
        { QStringLiteral("postgres"), QStringLiteral("PostgreSQL"), QStringLiteral("cylinder"), {}, {}, {} },
        { QStringLiteral("sqlite"), QStringLiteral("SQLite"), QStringLiteral("doc"), {}, {}, {} },
        { QStringLiteral("redis"), QStringLiteral("Redis"), {}, QColor(Qt::red), {}, {} },
    };
}

class PickerTest : public test::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(600, 500);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        UiTest::TearDown();
    }

    // The window owns the picker. There is no layout, so it has to be sized by hand from its hint.
    FloatingMenuPicker *makePicker(QList<PickerOption> options = databases(), const QString &selected = "mysql")
    {
        auto *picker = new FloatingMenuPicker(QString(), std::nullopt, std::move(options), selected, 12, window.get());
        picker->move(40, 40);
        picker->resize(picker->sizeHint());
        picker->show();
        return picker;
    }

    void key(int k, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QApplication::sendEvent(window.get(), &press);
    }
    void type(const QString &text)
    {
        // The key code says nothing here, so the picker can only go by the event's text.
        for (const QChar c : text)
            key(Qt::Key_unknown, QString(c));
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(PickerTest, OpensBelowTheTriggerAndChoosesByIdWithTheKeys)
{
    FloatingMenuPicker *picker = makePicker();
    QSignalSpy changes(picker, &FloatingMenuPicker::selectionChanged);
    picker->trigger()->click();
    ASSERT_TRUE(picker->isMenuShown());
    FloatingMenu *menu = picker->menu();
    const QRect trigger(picker->trigger()->mapToGlobal(QPoint(0, 0)), picker->trigger()->size());
    EXPECT_EQ(menu->globalMenuRect().left(), trigger.left());
    // Uses y plus height because QRect::bottom() would be one pixel short.
    EXPECT_EQ(menu->globalMenuRect().top(), trigger.y() + trigger.height() + 8);
    EXPECT_EQ(menu->focusedIndex(), std::nullopt);
    // With nothing focused Up goes to the last of the four rows, and Down then wraps to row 0. Tab
    // moves on to row 1 and the next Down to row 2, SQLite.
    key(Qt::Key_Up);
    EXPECT_EQ(menu->focusedIndex(), 3);
    key(Qt::Key_Down);
    EXPECT_EQ(menu->focusedIndex(), 0);
    key(Qt::Key_Tab);
    key(Qt::Key_Down);
    EXPECT_EQ(menu->focusedIndex(), 2);
    // Moving with the keys has to switch focus rings on, through a service shared beyond this
    // picker.
    EXPECT_TRUE(FocusVisibilityService::shared().showsFocusRings());
    key(Qt::Key_Return);
    EXPECT_EQ(picker->selectedId(), QStringLiteral("sqlite"));
    // One report for the whole visit: moving the focus is not choosing.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(menu->isPresented());
    // The next opening starts unfiltered and unfocused.
    picker->trigger()->click();
    // The menu fetched at the first opening is reused, so its old focus on row 2 must have been
    // cleared.
    EXPECT_EQ(menu->focusedIndex(), std::nullopt);
    EXPECT_EQ(picker->content()->rows().size(), 4);
    // Return with nothing focused closes without a change.
    key(Qt::Key_Return);
    EXPECT_FALSE(menu->isPresented());
    // Still the count from the first visit.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(PickerTest, TypingFiltersAndEscapeClearsBeforeItCloses)
{
    FloatingMenuPicker *picker = makePicker();
    picker->trigger()->click();
    type(QStringLiteral("sql"));
    FloatingMenuPickerContent *content = picker->content();
    EXPECT_EQ(content->rows().size(), 3);
    EXPECT_TRUE(content->showsFilterHeader());
    // Typing focuses the first match, so Return can choose it without an arrow key, unlike a
    // freshly opened menu.
    EXPECT_EQ(picker->menu()->focusedIndex(), 0);
    EXPECT_EQ(picker->menu()->itemCount(), 3);
    // A Control shortcut is not typeahead.
    key(Qt::Key_Q, QStringLiteral("q"), Qt::ControlModifier);
    EXPECT_EQ(picker->typedQuery(), QStringLiteral("sql"));
    type(QStringLiteral("x"));
    // The query is now "sqlx", which is in no title.
    EXPECT_TRUE(content->showsNoMatches());
    // Lets the event loop run for a moment. After it the panel must still be up and tall enough
    // for the message, not shrunk to an empty list.
    QTest::qWait(60);
    ASSERT_TRUE(picker->menu()->panel());
    EXPECT_TRUE(picker->menu()->panel()->isVisible());
    EXPECT_GT(picker->menu()->globalMenuRect().height(), 30);
    EXPECT_EQ(picker->menu()->focusedIndex(), std::nullopt);
    // Four presses for the four characters of "sqlx".
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_FALSE(content->showsFilterHeader());
    EXPECT_EQ(content->rows().size(), 4);
    // Emptying the query keeps the first row focused, while a new opening starts with no focus.
    EXPECT_EQ(picker->menu()->focusedIndex(), 0);
    // Gives Escape a query to clear: the first press only empties it, and the second closes the
    // menu.
    type(QStringLiteral("re"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(picker->menu()->isPresented());
    EXPECT_EQ(picker->typedQuery(), QString());
    EXPECT_EQ(picker->menu()->focusedIndex(), 0);
    key(Qt::Key_Escape);
    EXPECT_FALSE(picker->menu()->isPresented());
}

TEST_F(PickerTest, OptionsWithTheSameTitleStayApart)
{
    QList<PickerOption> options = databases();
    options.append({ QStringLiteral("mysql-8"), QStringLiteral("MySQL"), QStringLiteral("cylinder"), {}, {}, {} });
    // Starts on the later of the two equal titles, so choosing the first one is a real change.
    FloatingMenuPicker *picker = makePicker(options, QStringLiteral("mysql-8"));
    picker->trigger()->click();
    type(QStringLiteral("mysql"));
    key(Qt::Key_Return);
    // Both are titled MySQL; Return on the first row chooses the first one, by its id.
    EXPECT_EQ(picker->selectedId(), QStringLiteral("mysql"));
    // A click on a row chooses that row.
    picker->trigger()->click();
    // Reopened without a filter, so the last row is the option appended above.
    QAbstractButton *last = picker->content()->rows().last();
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    EXPECT_EQ(picker->selectedId(), QStringLiteral("mysql-8"));
    EXPECT_FALSE(picker->menu()->isPresented());
}

TEST_F(PickerTest, AnOutsideClickClosesAndAClickOnTheTriggerToggles)
{
    FloatingMenuPicker *picker = makePicker();
    picker->trigger()->click();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(580, 480));
    EXPECT_FALSE(picker->menu()->isPresented());
    picker->trigger()->click();
    // A click is a press and a release. If the press closed the menu as an outside click and the
    // release opened it again, the check below would fail.
    QTest::mouseClick(picker->trigger(), Qt::LeftButton, {}, picker->trigger()->rect().center());
    EXPECT_FALSE(picker->menu()->isPresented());
    // The panel is gone once the menu is closed, not merely hidden.
    EXPECT_EQ(picker->menu()->panel(), nullptr);
}

TEST_F(PickerTest, TheFocusedOptionShowsItsDetailCard)
{
    QList<PickerOption> options = databases();
    // Only the first two options get a detail, the second with no subtitle or figures. SQLite has
    // none, for the last check of this test.
    options[0].detail = PickerOptionDetail { QStringLiteral("MySQL"), QStringLiteral("Relational"),
        { { QStringLiteral("Speed"), 0.5, Qt::green }, { QStringLiteral("Cost"), 0, Qt::red } } };
    options[1].detail = PickerOptionDetail { QStringLiteral("PostgreSQL"), std::nullopt, {} };
    FloatingMenuPicker *picker = makePicker(options);
    picker->trigger()->click();
    FloatingMenuPickerContent *content = picker->content();
    EXPECT_GE(content->width(), 180);
    key(Qt::Key_Down);
    // Focusing the row is enough to open its card; nothing is chosen yet.
    FloatingMenu *card = content->detailMenu(0);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isPresented());
    // 6 points right of the row, its top 30 points above the row's bottom.
    QAbstractButton *row = content->rows().at(0);
    const QRect rowRect(row->mapToGlobal(QPoint(0, 0)), row->size());
    EXPECT_EQ(card->globalMenuRect().left(), rowRect.x() + rowRect.width() + 6);
    EXPECT_EQ(card->globalMenuRect().top(), rowRect.y() + rowRect.height() - 30);
    auto *flyout = card->panel()->findChild<StatGraphFlyout *>();
    ASSERT_TRUE(flyout);
    EXPECT_EQ(flyout->width(), 200);
    // Half of a 176 wide bar, which is the card's 200 less 24.
    EXPECT_DOUBLE_EQ(flyout->fillWidth(0), 88);
    // A value of 0 still gets a sliver of 4, so the bar does not vanish.
    EXPECT_DOUBLE_EQ(flyout->fillWidth(1), 4);
    key(Qt::Key_Down);
    EXPECT_FALSE(card->isPresented());
    // Moving the focus swaps the cards, so the first one is closed as the second opens.
    EXPECT_TRUE(content->detailMenu(1)->isPresented());
    key(Qt::Key_Down);
    EXPECT_FALSE(content->detailMenu(1)->isPresented());
    // An option without a detail has no card at all, hence the null.
    EXPECT_EQ(content->detailMenu(2), nullptr);
}

TEST(FloatingMenuPickerButtonStyle, FillsAndLabelsFollowTheState)
{
    struct Case
    {
        const char *name;
        bool active;
        ButtonState state;
        QColor fill;
        QColor foreground;
        // A factor on the label colour's own alpha, not the border's final alpha.
        double borderOpacity;
        qreal scale;
    };
    const QColor clear = Qt::transparent;
    const QColor darkPressed = Theme::pressedFill(ColorScheme::dark);
    const QColor lightHover = Theme::hoverFill(ColorScheme::light);
    // An open menu keeps the pressed fill even with the pointer away, but only a real press
    // shrinks the button to 0.97. Disabled wins over hover: no fill, a label at 0.35 instead of
    // 0.5, and a border factor of 0.06 instead of 0.1.
    const Case cases[] = {
        { "light idle", false, { true, false, false, false, ColorScheme::light }, clear,
            QColor::fromRgbF(0, 0, 0, 0.5f), 0.1, 1 },
        { "light hover", false, { true, true, false, false, ColorScheme::light }, lightHover,
            PlatformColors::primaryLabel(ColorScheme::light), 0.1, 1 },
        { "dark open menu, pointer away", true, { true, false, false, false, ColorScheme::dark }, darkPressed,
            QColor(Qt::white), 0.1, 1 },
        { "dark pressed", false, { true, true, true, false, ColorScheme::dark }, darkPressed, QColor(Qt::white), 0.1,
            0.97 },
        { "light disabled ignores hover", false, { false, true, false, false, ColorScheme::light }, clear,
            QColor::fromRgbF(0, 0, 0, 0.35f), 0.06, 1 },
    };
    for (const Case &c : cases) {
        const ButtonLook look = FloatingMenuPickerButtonStyle(c.active, 12).look(c.state);
        EXPECT_EQ(look.fill, c.fill) << c.name;
        EXPECT_EQ(look.foreground, c.foreground) << c.name;
        // Stops here when there is no border, since the next check reads its colour.
        ASSERT_TRUE(look.border) << c.name;
        // The primary label may be partly transparent itself, so its alpha is multiplied in. The
        // tolerance allows for the rounding of stored colour values.
        EXPECT_NEAR(
            look.border->alphaF(), PlatformColors::primaryLabel(c.state.colorScheme).alphaF() * c.borderOpacity, 0.01)
            << c.name;
        EXPECT_DOUBLE_EQ(look.scale, c.scale) << c.name;
    }
}

} // namespace
