/*
 * Checks colour picking from the arithmetic up to the finished control. Conversions and drag
 * positions are tested as plain functions, then slider presses are sent to a popover to see its
 * colour follow. The last fixture places a button in an active window and counts its colorApplied
 * signals. There the popover works on its own colour, and the button's stored colour changes only
 * through Apply or Return, while choosing the default takes effect at once and leaves the stored
 * colour alone.
 */
#include "ui/UiTestEnvironment.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/ColorPickerButton.h"
#include "ui/pickers/ColorPickerPopover.h"
#include "ui/pickers/HslColor.h"
#include "ui/pickers/HueSliderRow.h"
#include "ui/pickers/LightnessSliderRow.h"
#include "ui/pickers/SaturationSliderRow.h"
#include "ui/styles/StyledButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessary;
using HslColor::Hsl;
using HslColor::Rgb;

namespace {

const bool environment = test::registerUiEnvironment();

// Failures are reported at the lines in here, the same for every caller, so the name is what tells
// which case went wrong.
void expectNear(const Rgb &actual, const Rgb &expected, const char *name)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9) << name;
    EXPECT_NEAR(actual.green, expected.green, 1e-9) << name;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9) << name;
}

TEST(HslColor, ConvertsBetweenRgbAndHsl)
{
    struct Case
    {
        const char *name;
        Rgb rgb;
        Hsl hsl;
    };
    // Hue is a fraction of a full turn. Teal: the largest part is 0.75 and the smallest 0, so
    // lightness is 0.75 / 2 = 0.375, saturation is 1, and the green branch gives (1 + 2) / 6 =
    // 0.5. Pink: (0 - 0.5) / 6 is -1/12, and a turn added makes 11/12. Greys have no spread
    // between their parts, so hue and saturation are 0.
    const Case cases[] = {
        { "teal", { 0, 0.75, 0.75 }, { 0.5, 1, 0.375 } },
        { "orange", { 1, 0.58, 0 }, { 0.58 / 6, 1, 0.5 } },
        { "blue", { 0, 0, 1 }, { 2.0 / 3, 1, 0.5 } },
        { "green", { 0, 1, 0 }, { 1.0 / 3, 1, 0.5 } },
        { "grey", { 0.4, 0.4, 0.4 }, { 0, 0, 0.4 } },
        { "white", { 1, 1, 1 }, { 0, 0, 1 } },
        { "black", { 0, 0, 0 }, { 0, 0, 0 } },
        // Red and green tie for the largest: the red branch decides (yellow).
        { "yellow", { 1, 1, 0 }, { 1.0 / 6, 1, 0.5 } },
        // Green and blue tie: the green branch decides (cyan).
        { "cyan", { 0, 1, 1 }, { 0.5, 1, 0.5 } },
        // Red largest with blue over green: the remainder keeps its sign, then a turn is added.
        { "pink", { 1, 0, 0.5 }, { 1 - 1.0 / 12, 1, 0.5 } },
    };
    // Each row is checked in both directions, so a mistake that cancels itself out in a round trip
    // still shows.
    for (const Case &c : cases) {
        const Hsl hsl = HslColor::rgbToHSL(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-9) << c.name;
        EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-9) << c.name;
        EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-9) << c.name;
        expectNear(HslColor::hslToRGB(c.hsl), c.rgb, c.name);
    }
    // Hue 1 is hue 0; lightness 1 and 0 are white and black whatever the hue.
    expectNear(HslColor::hslToRGB({ 1, 1, 0.5 }), { 1, 0, 0 }, "hue 1");
    expectNear(HslColor::hslToRGB({ 0.3, 0.7, 1 }), { 1, 1, 1 }, "lightness 1");
    expectNear(HslColor::hslToRGB({ 0.3, 0.7, 0 }), { 0, 0, 0 }, "lightness 0");
}

TEST(HslColor, RoundTripsEveryColourOfAGrid)
{
    // Eleven steps per channel give 1331 colours, among them the corners of the cube, the greys
    // and the ties between channels.
    for (int r = 0; r <= 10; ++r) {
        for (int g = 0; g <= 10; ++g) {
            for (int b = 0; b <= 10; ++b) {
                const Rgb rgb { r / 10.0, g / 10.0, b / 10.0 };
                const Rgb back = HslColor::hslToRGB(HslColor::rgbToHSL(rgb.red, rgb.green, rgb.blue));
                // ASSERT stops at the first mismatch, where EXPECT could print thousands of
                // failures from one mistake.
                ASSERT_NEAR(back.red, rgb.red, 1e-9);
                ASSERT_NEAR(back.green, rgb.green, 1e-9);
                ASSERT_NEAR(back.blue, rgb.blue, 1e-9);
            }
        }
    }
}

TEST(HslColor, DragValuesStayInsideTheTrack)
{
    // The value is the position divided by the track's width, held to 0..1: -20 gives 0, 76 / 152
    // gives 0.5 and 400 gives 1.
    EXPECT_DOUBLE_EQ(HslColor::valueForDrag(-20, 152), 0);
    EXPECT_DOUBLE_EQ(HslColor::valueForDrag(76, 152), 0.5);
    EXPECT_DOUBLE_EQ(HslColor::valueForDrag(400, 152), 1);
    const QList<QColor> hues = HslColor::hueGradientColors();
    ASSERT_EQ(hues.size(), 11);
    // Hue is a circle, so both ends of the track have to show the same colour.
    EXPECT_EQ(hues.first(), hues.last());
}

using ColorPickerTest = test::UiTest;

TEST_F(ColorPickerTest, HexAndValueTextsRoundAndTruncateAsShown)
{
    EXPECT_EQ(ColorPickerPopover::hexString({ 1, 0, 0 }), QStringLiteral("#FF0000"));
    // Channels are rounded, not cut: 0.34 * 255 = 86.7 becomes 87, hex 57, where cutting would
    // give 56.
    EXPECT_EQ(ColorPickerPopover::hexString({ 0.35, 0.34, 0.84 }), QStringLiteral("#5957D6"));
    EXPECT_EQ(ColorPickerPopover::hexString({ 1, 0.58, 0 }), QStringLiteral("#FF9400"));
    HueSliderRow hue(0.9999);
    // The value texts are cut instead: 0.9999 * 360 = 359.96 reads 359, so an unfinished turn
    // never reads as 360. Likewise 37.5 percent reads 37 below.
    EXPECT_EQ(hue.valueText(), QStringLiteral("359°"));
    SaturationSliderRow saturation(0.375, 0);
    EXPECT_EQ(saturation.valueText(), QStringLiteral("37%"));
    LightnessSliderRow lightness(1, 0, 0);
    EXPECT_EQ(lightness.valueText(), QStringLiteral("100%"));
    // The symbol has to stand out from the colour behind it: dark on white, and white on a strong
    // blue.
    EXPECT_EQ(ColorPickerDefault::symbolForeground(Qt::white), QColor::fromRgbF(0, 0, 0, 0.7f));
    EXPECT_EQ(ColorPickerDefault::symbolForeground(QColor(0, 122, 255)), QColor::fromRgbF(1, 1, 1, 0.9f));
}

TEST_F(ColorPickerTest, PressingTheTrackSetsTheValueAndThePopoverFollows)
{
    ColorPickerPopover popover({ 0, 0.75, 0.75 }, std::nullopt);
    popover.resize(popover.sizeHint());
    popover.show();
    HueSliderRow *row = popover.hueRow();
    const QRect track = row->trackRect();
    // The pixel offsets below rely on this width: 38 / 152 = 0.25 and 76 / 152 = 0.5.
    ASSERT_EQ(track.width(), 152);
    // A press without movement, then a drag past the end.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(track.x() + 38, track.center().y()));
    EXPECT_DOUBLE_EQ(row->value(), 0.25);
    // Built by hand to say that the left button is held during the move: no button caused the
    // event, but one is down. The position lies 60 past the track's end and must stop at 1.
    QMouseEvent move(QEvent::MouseMove, QPointF(track.right() + 60, track.center().y()),
        row->mapToGlobal(QPointF(track.right() + 60, track.center().y())), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(row, &move);
    EXPECT_DOUBLE_EQ(row->value(), 1);
    QTest::mouseRelease(row, Qt::LeftButton);
    // Hue 1 at full saturation and lightness 0.375: the teal's lightness, now red.
    EXPECT_NEAR(popover.color().red, 0.75, 1e-9);
    EXPECT_NEAR(popover.color().green, 0, 1e-9);
    // 0.75 * 255 = 191.25 rounds to 191, which is BF.
    EXPECT_EQ(popover.hexString(), QStringLiteral("#BF0000"));
    // With saturation 0 the hue moves but the colour stays grey.
    ColorPickerPopover grey({ 0.5, 0.5, 0.5 }, std::nullopt);
    // Made without a default and sized by its hint like the first popover, so the same track
    // rectangle is used for the press.
    grey.resize(grey.sizeHint());
    grey.show();
    QTest::mousePress(grey.hueRow(), Qt::LeftButton, {}, QPoint(track.x() + 76, track.center().y()));
    // The row keeps the hue it was given. Worked out again from the grey it would be 0, as a grey
    // has no hue.
    EXPECT_DOUBLE_EQ(grey.hueRow()->value(), 0.5);
    EXPECT_EQ(grey.color(), (Rgb { 0.5, 0.5, 0.5 }));
}

TEST_F(ColorPickerTest, ThePresetRowIsCentredAndMayOverhangWithTheDefault)
{
    ColorPickerPopover withDefault({ 0, 0, 0 }, ColorPickerDefault::systemAccent());
    withDefault.resize(withDefault.sizeHint());
    withDefault.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(withDefault.width(), 240);
    EXPECT_EQ(withDefault.swatchRow()->width(), 218);
    // Centred: (240 - 218) / 2 = 11.
    EXPECT_EQ(withDefault.swatchRow()->x(), 11);
    EXPECT_TRUE(withDefault.defaultButton());
    ColorPickerPopover plain({ 0, 0, 0 }, std::nullopt);
    // The seven presets alone take 190, so the default button and its gap account for the other
    // 28.
    EXPECT_EQ(plain.swatchRow()->width(), 190);
    EXPECT_FALSE(plain.defaultButton());
    EXPECT_EQ(plain.presetButtons().size(), 7);
}

class ColorPickerButtonTest : public test::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(500, 500);
        window->show();
        // The key presses in these tests are sent to this window, so it has to be active before a
        // popover opens.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The button is a child of the window and goes with it, before the base class tears down.
        window.reset();
        UiTest::TearDown();
    }

    // An empty usingDefault makes a button that offers no default. The spy is replaced on each
    // call, so its count belongs to the newest button.
    ColorPickerButton *makeButton(const Rgb &color, std::optional<bool> usingDefault)
    {
        // A fixed blue, unlike the stored colours used in the tests, so a check can tell which of
        // the two is shown.
        ColorPickerDefault fixed { [] { return QColor::fromRgbF(0, 0.5f, 1); }, QStringLiteral("gearshape.fill"),
            QStringLiteral("Use system accent color") };
        auto *button = new ColorPickerButton(color, usingDefault, fixed, window.get());
        button->move(200, 20);
        button->show();
        applied = std::make_unique<QSignalSpy>(button, &ColorPickerButton::colorApplied);
        return button;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<QSignalSpy> applied;
};

TEST_F(ColorPickerButtonTest, ApplyingUnchangedOnTheDefaultChangesNothing)
{
    ColorPickerButton *button = makeButton({ 0.2, 0.3, 0.4 }, true);
    button->click();
    ASSERT_TRUE(button->isShowingPopover());
    ASSERT_TRUE(button->popover());
    EXPECT_TRUE(button->popover()->defaultButton());
    // The popover opens on the default's blue of 1, not on the stored 0.4.
    EXPECT_NEAR(button->popover()->color().blue, 1, 1e-6);
    button->popover()->applyButton()->click();
    EXPECT_FALSE(button->isShowingPopover());
    // Had Apply written the popover's colour, the stored one would now be the default's blue.
    EXPECT_EQ(button->color(), (Rgb { 0.2, 0.3, 0.4 }));
    EXPECT_EQ(button->isUsingDefault(), true);
    EXPECT_EQ(applied->count(), 0);
}

TEST_F(ColorPickerButtonTest, APresetOrAnyDragAwayFromTheDefaultIsAChange)
{
    ColorPickerButton *button = makeButton({ 0.2, 0.3, 0.4 }, true);
    button->click();
    button->popover()->presetButtons().at(2)->click(); // Orange
    // A preset changes only the popover's colour, and the button waits for Apply.
    EXPECT_TRUE(button->isShowingPopover());
    button->popover()->applyButton()->click();
    EXPECT_EQ(button->color(), (Rgb { 1, 0.58, 0 }));
    EXPECT_EQ(button->isUsingDefault(), false);
    EXPECT_EQ(applied->count(), 1);

    // Back on the default: a drag away and back is still a change.
    button->setUsingDefault(true);
    button->click();
    ColorPickerPopover *popover = button->popover();
    // Copied before the drags, since the popover's own value changes with them.
    const Hsl start = popover->hsl();
    HueSliderRow *hue = popover->hueRow();
    const QRect track = hue->trackRect();
    QTest::mouseClick(hue, Qt::LeftButton, {}, QPoint(track.x() + 10, track.center().y()));
    // The default (0, 0.5, 1) has a hue of 3.5 / 6, about 0.583. Times 152 that is 88.7, cut to
    // pixel 88, so the second click lands within a pixel of where the slider started.
    QTest::mouseClick(hue, Qt::LeftButton, {}, QPoint(track.x() + int(start.hue * track.width()), track.center().y()));
    // Return applies.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {});
    // Sent to the host window and not to the popover, which still has to react to it.
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(button->isShowingPopover());
    EXPECT_EQ(button->isUsingDefault(), false);
    EXPECT_EQ(applied->count(), 2);
}

TEST_F(ColorPickerButtonTest, CancelEscapeAndOutsideClicksWriteNothing)
{
    ColorPickerButton *button = makeButton({ 0.2, 0.3, 0.4 }, std::nullopt);
    button->click();
    EXPECT_FALSE(button->popover()->defaultButton());
    // The preset makes the popover's colour differ from the button's, so a cancel that wrote
    // anything would be noticed.
    button->popover()->presetButtons().at(0)->click();
    button->popover()->cancelButton()->click();
    EXPECT_EQ(button->color(), (Rgb { 0.2, 0.3, 0.4 }));
    EXPECT_FALSE(button->isShowingPopover());
    // Reopening starts from the caller's colour again.
    button->click();
    EXPECT_EQ(button->popover()->color(), (Rgb { 0.2, 0.3, 0.4 }));
    button->popover()->presetButtons().at(1)->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_FALSE(button->isShowingPopover());
    button->click();
    button->popover()->presetButtons().at(1)->click();
    // Near the lower left corner, far from the button at (200, 20).
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 480));
    EXPECT_FALSE(button->isShowingPopover());
    EXPECT_EQ(button->color(), (Rgb { 0.2, 0.3, 0.4 }));
    // Cancel, Escape and the outside click have each discarded a chosen preset by now, and none of
    // them may report.
    EXPECT_EQ(applied->count(), 0);
    // Without a default Apply always writes and reports.
    button->click();
    button->popover()->applyButton()->click();
    EXPECT_EQ(applied->count(), 1);
}

TEST_F(ColorPickerButtonTest, UsingTheDefaultKeepsTheStoredComponents)
{
    ColorPickerButton *button = makeButton({ 0.2, 0.3, 0.4 }, false);
    EXPECT_EQ(button->displayColor(), QColor::fromRgbF(0.2f, 0.3f, 0.4f));
    button->click();
    // Takes effect without Apply. The stored colour is kept, so it is still there when the default
    // is turned off again.
    button->popover()->defaultButton()->click();
    EXPECT_EQ(button->isUsingDefault(), true);
    EXPECT_EQ(button->color(), (Rgb { 0.2, 0.3, 0.4 }));
    EXPECT_EQ(applied->count(), 1);
    // What is shown now comes from the default, although color() still returns the stored value.
    EXPECT_EQ(button->displayColor(), QColor::fromRgbF(0, 0.5f, 1));
    // Applying a custom colour unchanged leaves the default.
    button->setUsingDefault(false);
    button->click();
    button->popover()->applyButton()->click();
    EXPECT_EQ(button->isUsingDefault(), false);
    // One more report for the setter and Apply together, so turning the default off from code does
    // not count as applying.
    EXPECT_EQ(applied->count(), 2);
}

} // namespace
