/*
 * Drives real controls with synthetic pointer, key and focus events and checks their state,
 * geometry and, in places, their pixels. Tests about layout build a plain window; others use a
 * Cell, which makes the control through a factory and gives access to it, its window and a picture
 * of it. The hover and unhover helpers send enter and leave events directly, so the order of those
 * calls relative to setEnabled and setFocus is often the very thing under test. Appearance
 * settings are changed in mid-test to see whether existing controls follow.
 */
#include "ui/Gallery.h"
#include "ui/UiTestEnvironment.h"
#include "ui/menus/FloatingMenuActiveKey.h"
#include "ui/styles/AnimatedGradientBorderButton.h"
#include "ui/styles/FieldBackground.h"
#include "ui/styles/FlatSwitchToggle.h"
#include "ui/styles/GhostButtonStyle.h"
#include "ui/styles/GlassBorder.h"
#include "ui/styles/InlineIconButton.h"
#include "ui/styles/LargePaddedTextFieldStyle.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/SelectableCard.h"
#include "ui/styles/SettingsForm.h"
#include "ui/styles/StyledButton.h"
#include "ui/styles/TextLink.h"
#include "ui/styles/ToolbarIconButtonStyle.h"
#include "ui/tokens/ColorMath.h"
#include "ui/tokens/PlatformColors.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using namespace tessary;
using namespace tessary::test;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

// Tells the widget that the pointer has entered without moving the real one. sendEvent delivers at
// once, so the result can be checked on the next line, and a disabled widget receives the event
// too.
void hover(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

// A leave event carries no position, so a plain QEvent is enough.
void unhover(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// The strongest contrast between any pixel of a region and the background colour.
double strongestContrast(const QImage &image, const QRect &region, const QColor &background)
{
    // 1 is the lowest possible contrast ratio, that of two equal colours, so an empty region or
    // one filled with the background returns 1.
    double best = 1;
    const ThemeRGB bg = ThemeRGB::fromColor(background);
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            best = std::max(best, contrastRatio(ThemeRGB::fromColor(image.pixelColor(x, y)), bg));
    return best;
}

// Compares red, green and blue one by one and ignores alpha. With the default tolerance 249
// matches 255, but 248 does not.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class ControlsTest : public UiTest
{
};

} // namespace

TEST_F(ControlsTest, ButtonsTakeTheirStylesMeasures)
{
    // The window lives on the stack and deletes its child buttons when the test ends.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *square = new StyledButton(QString(), SecondaryButtonStyle(false, true), &window);
    square->setSymbol(QStringLiteral("gearshape"), 30);
    auto *compactSquare = new StyledButton(QString(), SecondaryButtonStyle(true, true), &window);
    auto *primary = new StyledButton(QStringLiteral("Go"), PrimaryButtonStyle(false), &window);
    layout->addWidget(square);
    layout->addWidget(compactSquare);
    layout->addWidget(primary);
    window.show();
    // The icon-only square keeps its side whatever the label's size.
    EXPECT_EQ(square->sizeHint(), QSize(32, 32));
    EXPECT_EQ(compactSquare->sizeHint(), QSize(28, 28));
    // Only a lower bound, since 32 is the style's minimum and a taller font may push the button
    // beyond it.
    EXPECT_GE(primary->sizeHint().height(), 32);

    // A square corner takes clicks in its corner; the default rounded one does not.
    auto *rounded = new StyledButton(QStringLiteral("Rounded"), SecondaryButtonStyle(false), &window);
    auto *squared = new StyledButton(QStringLiteral("Square"), SecondaryButtonStyle(false, false, false, 0), &window);
    layout->addWidget(rounded);
    layout->addWidget(squared);
    // The two buttons were added after the window was shown, so the layout must run before clicks
    // are aimed at positions inside them.
    QApplication::processEvents();
    QSignalSpy roundedClicks(rounded, &QAbstractButton::clicked);
    QSignalSpy squaredClicks(squared, &QAbstractButton::clicked);
    // (QTest takes a null point for the centre.)
    QTest::mouseClick(rounded, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(squared, Qt::LeftButton, {}, QPoint(1, 1));
    // With a radius of 8 the corner's arc is centred on (8, 8). The point (1, 1) is about 9.9 away
    // from there, so it lies outside the rounded shape though still inside the widget's rectangle.
    EXPECT_EQ(roundedClicks.size(), 0);
    EXPECT_EQ(squaredClicks.size(), 1);
}

TEST_F(ControlsTest, AHuggingGhostButtonTakesItsLabelsRoomAndReachesPastIt)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    // With no spacing, the distance between the two labels is exactly the room the layout grants
    // the button. The left margin of 20 leaves space for the 12 the button reaches outwards.
    layout->setSpacing(0);
    layout->setContentsMargins(20, 20, 20, 20);
    auto *before = new QLabel(QStringLiteral("before"));
    auto *hugging = new StyledButton(QStringLiteral("Hugging"), GhostButtonStyle(true, true));
    auto *after = new QLabel(QStringLiteral("after"));
    layout->addWidget(before);
    layout->addWidget(hugging);
    layout->addWidget(after);
    // The stretch takes up spare width, so the labels and the button are not pulled wider.
    layout->addStretch();
    window.show();
    QApplication::processEvents();
    QFont font = hugging->font();
    // The expected width has to be measured at the label's 13 pixels, not at the size the widget's
    // font reports. Rounding up can differ by a pixel, hence the tolerance of 1 below.
    font.setPixelSize(13);
    const int labelWidth = int(std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Hugging"))));
    // The neighbours sit the label's width apart; the button spreads 12 past each of them.
    EXPECT_NEAR(after->x() - (before->x() + before->width()), labelWidth, 1);
    // 24 is the padding of 12 on both sides, which the widget has but its layout item does not.
    EXPECT_NEAR(hugging->width(), labelWidth + 24, 1);
    EXPECT_EQ(hugging->x(), before->x() + before->width() - 12);
    // Hovering anywhere in the enlarged area highlights it: the area is the button.
    QTest::mouseMove(hugging, QPoint(3, hugging->height() / 2));
    // The enter event is sent explicitly, so the result does not hang on the mouse move producing
    // one.
    hover(hugging);
    EXPECT_TRUE(hugging->isHovering());
}

TEST_F(ControlsTest, ToolbarExtraRoomTakesClicksWithoutBeingDrawn)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = new StyledButton(QString(), ToolbarIconButtonStyle(false, 10, 6));
    button->setSymbol(QStringLiteral("sidebar.left"));
    layout->addWidget(button);
    window.show();
    QApplication::processEvents();
    // 16 for the icon, 16 for the padding of 8 on each side and 16 for the extra 10 and 6. The
    // extra room widens the button but not its height.
    EXPECT_EQ(button->sizeHint(), QSize(16 + 16 + 16, 32));
    // The drawn shape starts after the 10 on the left and is 32 wide, which leaves 6 on the right.
    EXPECT_EQ(button->shapeRect(), QRectF(10, 0, 32, 32));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // x = 2 lies left of the shape's edge at 10, so this click can only hit the undrawn extra
    // room.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ControlsTest, ADisabledSecondaryButtonUnderThePointerKeepsItsDisabledLook)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = new StyledButton(QStringLiteral("Open"), SecondaryButtonStyle());
    layout->addWidget(button);
    window.show();
    // The button is disabled before the pointer arrives, so the hover has to be refused from the
    // start and not merely hidden.
    button->setEnabled(false);
    hover(button);
    EXPECT_FALSE(button->isHovering());
    const ButtonLook look = button->displayedLook();
    EXPECT_EQ(look.fill.alpha(), 0);
    // The same 0.30 black that the style's table gives for a disabled button in the light scheme.
    EXPECT_EQ(look.foreground, QColor::fromRgbF(0, 0, 0, 0.3f));
}

TEST_F(ControlsTest, AFocusedButtonDrawsItsRingAndADisabledOneStaysReadableButQuieter)
{
    // The same factory serves all three pictures, so the button has the same place in each of
    // them.
    const auto make = [](QWidget *parent) {
        return new StyledButton(QStringLiteral("Open in Editor"), SecondaryButtonStyle(), parent);
    };
    // One window at a time: focus belongs to the active one.
    const auto still = [&](CellState state, QRect *geometry = nullptr) {
        // The cell is local, so its window is gone before the next one opens.
        Cell cell(make);
        EXPECT_TRUE(cell.isActive());
        cell.enter(state);
        // The geometry has to be copied out here, while the control still exists. Only the focused
        // picture asks for it, and the other two are read at the same coordinates.
        if (geometry)
            *geometry = cell.control()->geometry();
        return cell.grab();
    };
    QRect geometry;
    const QImage ringed = still(CellState::focused, &geometry);
    const QImage unringed = still(CellState::normal);
    const QImage faded = still(CellState::disabled);

    // One pixel above the button's top edge, in the middle: the band in the accent, or nothing.
    const QPoint above(geometry.center().x(), geometry.top() - 1);
    const QColor background = Theme::windowBackground();
    EXPECT_TRUE(near(unringed.pixelColor(above), background));
    const QColor band = ringed.pixelColor(above);
    EXPECT_FALSE(near(band, background));
    // Differing from the background could also be a grey edge; clearly more blue than red shows
    // that the band has the accent's hue.
    EXPECT_GT(band.blue(), band.red() + 20);

    // The insets cut away the button's edges, so its border cannot supply the strongest contrast
    // and the label has to.
    const QRect label = geometry.adjusted(30, 8, -12, -8);
    const double enabledContrast = strongestContrast(unringed, label, background);
    const double disabledContrast = strongestContrast(faded, label, background);
    // The resting label is the secondary label colour, about 3.9:1 on the light window.
    EXPECT_GT(enabledContrast, 3.5);
    EXPECT_LT(disabledContrast, enabledContrast);
    // The lower limit guards readability: fading the label until it nearly vanishes would satisfy
    // the comparison above but not this one.
    EXPECT_GT(disabledContrast, 2.0);
}

TEST_F(ControlsTest, SwitchMetricsClicksKeysAndTheDisabledState)
{
    // In each row the knob is 4 smaller than the track's height, which is 2 of margin above and
    // below. The three largest sizes share one set of measures.
    const struct
    {
        ControlSize size;
        qreal width, height, knob;
    } rows[] = {
        { ControlSize::mini, 26, 15, 11 },
        { ControlSize::small, 32, 18, 14 },
        { ControlSize::regular, 38, 22, 18 },
        { ControlSize::large, 38, 22, 18 },
        { ControlSize::extraLarge, 38, 22, 18 },
    };
    for (const auto &row : rows) {
        const auto m = FlatSwitchToggle::metricsFor(row.size);
        EXPECT_EQ(m.trackWidth, row.width);
        EXPECT_EQ(m.trackHeight, row.height);
        EXPECT_EQ(m.knobDiameter, row.knob);
    }

    Cell cell([](QWidget *parent) { return new FlatSwitchToggle(QStringLiteral("Show in menu bar"), parent); });
    // The cast is valid because the factory just above creates exactly this type. The same holds
    // for the other cells here.
    auto *toggle = static_cast<FlatSwitchToggle *>(cell.control());
    // Clicking the label does nothing; clicking the switch flips it.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(4, toggle->height() / 2));
    EXPECT_FALSE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center().toPoint());
    EXPECT_TRUE(toggle->isChecked());
    // 1 is the on end and 0 the off end. The value is read right after the click, without waiting.
    EXPECT_EQ(toggle->knobPosition(), 1);
    // On: the track is the accent.
    const QImage on = cell.grab();
    // While the switch is on, the knob sits at the right end. Even the narrowest track, 26 wide
    // with a knob of 11, leaves the spot 6 from the left uncovered. The point is mapped to the
    // window because the picture uses the window's coordinates.
    const QPoint inTrack
        = toggle->mapTo(cell.window(), QPoint(int(toggle->trackRect().left()) + 6, toggle->height() / 2));
    EXPECT_TRUE(near(on.pixelColor(inTrack), Theme::accent(), 10));

    toggle->setFocus();
    QTest::keyPress(toggle, Qt::Key_Space);
    // Space flips the switch on the press. The check after the release makes sure that it does not
    // flip back or count twice.
    EXPECT_FALSE(toggle->isChecked());
    QTest::keyRelease(toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle->isChecked());
    // Return presses it too while rings show.
    FocusVisibilityService::shared().setShowsFocusRings(true);
    QTest::keyClick(toggle, Qt::Key_Return);
    EXPECT_TRUE(toggle->isChecked());

    // A disabled switch ignores the click and stays on, yet setChecked below still works, because
    // only user input is blocked.
    toggle->setEnabled(false);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center().toPoint());
    EXPECT_TRUE(toggle->isChecked());
    // A change from outside moves the knob as well.
    toggle->setChecked(false);
    EXPECT_EQ(toggle->knobPosition(), 0);
}

TEST_F(ControlsTest, CardsTintWhileHoveredAndEnabledAndRememberThePointer)
{
    Cell cell([](QWidget *parent) {
        // An infinite radius asks for fully round ends; the card must limit it to half its height,
        // so a height of 40 would give 20.
        auto *card = new SelectableCard(std::numeric_limits<qreal>::infinity(), parent);
        auto *layout = new QHBoxLayout(card);
        layout->addWidget(new QLabel(QStringLiteral("All projects")));
        return card;
    });
    auto *card = static_cast<SelectableCard *>(cell.control());
    EXPECT_EQ(card->effectiveCornerRadius(), card->height() / 2.0);
    hover(card);
    EXPECT_EQ(card->tintColor(), Theme::hoverFill(ColorScheme::light));
    // The hover survives disabling and only the tint goes away, so enabling the card again brings
    // the tint back without a new enter event.
    card->setEnabled(false);
    EXPECT_TRUE(card->isHovering());
    EXPECT_EQ(card->tintColor().alpha(), 0);
    card->setEnabled(true);
    EXPECT_EQ(card->tintColor(), Theme::hoverFill(ColorScheme::light));
    QSignalSpy clicks(card, &QAbstractButton::clicked);
    // The click is aimed at the label inside the card, which must not swallow it or cause a second
    // click.
    QTest::mouseClick(card->findChild<QLabel *>(), Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ControlsTest, InlineIconsShowAChipOnlyForAHoverThatBeganEnabled)
{
    // The scheme is set before the cell is built; the expected chip is white, which belongs to the
    // dark scheme.
    setText(AppearanceKeys::colorScheme, QStringLiteral("Dark"));
    Cell cell([](QWidget *parent) { return new InlineIconButton(QStringLiteral("doc.on.doc"), 4, parent); });
    auto *icon = static_cast<InlineIconButton *>(cell.control());
    hover(icon);
    EXPECT_EQ(icon->chipColor(), QColor::fromRgbF(1, 1, 1, 0.09f));
    // This hover began while the icon was enabled, so disabling only hides the chip and enabling
    // restores it.
    icon->setEnabled(false);
    EXPECT_EQ(icon->chipColor().alpha(), 0);
    icon->setEnabled(true);
    EXPECT_EQ(icon->chipColor(), QColor::fromRgbF(1, 1, 1, 0.09f));
    unhover(icon);
    // Now the order is reversed: the pointer enters while the icon is disabled. Enabling it
    // afterwards must not produce a chip, since that hover never counted.
    icon->setEnabled(false);
    hover(icon);
    icon->setEnabled(true);
    EXPECT_EQ(icon->chipColor().alpha(), 0);
    QTest::mousePress(icon, Qt::LeftButton);
    // Has to be read between press and release, as the scale belongs to the held button.
    EXPECT_DOUBLE_EQ(icon->pressScale(), 0.92);
    QTest::mouseRelease(icon, Qt::LeftButton);
}

TEST_F(ControlsTest, TheGradientBorderTurnsWhileEngagedUnlessMotionIsReduced)
{
    Cell cell([](QWidget *parent) {
        return new AnimatedGradientBorderButton(
            QStringLiteral("Fix with AI"), AnimatedGradientBorderButton::Size::compact, parent);
    });
    auto *button = static_cast<AnimatedGradientBorderButton *>(cell.control());
    EXPECT_GE(button->height(), 28);
    // Wherever an earlier case left the pointer, start with it away and no focus.
    button->clearFocus();
    unhover(button);
    EXPECT_FALSE(button->isEngaged());
    EXPECT_FALSE(button->isTurning());
    // Hover, an open menu and focus can each engage the button on their own. The steps below take
    // them one at a time, so each is seen to start and stop the turning.
    hover(button);
    EXPECT_TRUE(button->isTurning());
    // The open menu keeps it engaged after the pointer leaves.
    FloatingMenuActiveKey::setActive(button, true);
    unhover(button);
    EXPECT_TRUE(button->isTurning());
    FloatingMenuActiveKey::setActive(button, false);
    EXPECT_FALSE(button->isTurning());
    button->setFocus();
    EXPECT_TRUE(button->isTurning());
    // The button still had focus a moment ago, so it is being hidden that stops the turning here.
    button->hide();
    EXPECT_FALSE(button->isTurning());
    button->show();
    // Showing the button again may leave focus or hover behind, so both are cleared before the
    // next part starts from rest.
    button->clearFocus();
    unhover(button);
    EXPECT_FALSE(button->isEngaged());

    setFlag(AppearanceKeys::reduceMotion, true);
    EXPECT_FALSE(button->isTurning());
    hover(button);
    // Reduced motion stops the turning but not the engaged state, so the two must be kept apart.
    EXPECT_TRUE(button->isEngaged());
    EXPECT_FALSE(button->isTurning());
    // At rest the border only ever moved by whole turns.
    EXPECT_EQ(std::fmod(button->targetRotation(), 360.0), 0);

    Cell mini([](QWidget *parent) {
        return new AnimatedGradientBorderButton(
            QStringLiteral("Ask AI"), AnimatedGradientBorderButton::Size::mini, parent);
    });
    EXPECT_GE(mini.control()->height(), 24);
}

TEST_F(ControlsTest, LinksCutTheirTitleAsAskedAndActOnce)
{
    const QString title = QStringLiteral("~/Sites/clients/northwind/storefront");
    const struct
    {
        Qt::TextElideMode mode;
        bool keepsStart, keepsEnd;
    } rows[] = {
        { Qt::ElideLeft, false, true },
        { Qt::ElideMiddle, true, true },
        { Qt::ElideRight, true, false },
    };
    // Each row states which end of the title survives: cutting on the left must drop "~/S" and
    // keep "ont", cutting in the middle keeps both.
    for (const auto &row : rows) {
        TextLink link(title);
        link.setTruncationMode(row.mode);
        // 120 is too narrow for the whole title, which forces the cut. The link needs no window
        // for this.
        link.resize(120, link.sizeHint().height());
        const QString shown = link.shownTitle();
        // 0x2026 is the single ellipsis character, not three dots.
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_EQ(shown.startsWith(QStringLiteral("~/S")), row.keepsStart);
        EXPECT_EQ(shown.endsWith(QStringLiteral("ont")), row.keepsEnd);
    }
    Cell cell([](QWidget *parent) { return new TextLink(QStringLiteral("https://shop.test"), parent); });
    auto *link = static_cast<TextLink *>(cell.control());
    QColor rest = PlatformColors::primaryLabel(ColorScheme::light);
    // The 0.55 multiplies the label colour's own alpha instead of replacing it, so a label that is
    // already translucent becomes fainter still.
    rest.setAlphaF(rest.alphaF() * 0.55f);
    EXPECT_EQ(link->foregroundColor(), rest);
    hover(link);
    EXPECT_EQ(link->foregroundColor(), Theme::accent());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicks(link, &QAbstractButton::clicked);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ControlsTest, FieldsFormsAndGlassEdges)
{
    Cell cell([](QWidget *parent) {
        auto *field = new QLineEdit(parent);
        LargePaddedTextFieldStyle::apply(field);
        return field;
    });
    auto *field = static_cast<QLineEdit *>(cell.control());
    // The style object is found as a child of the field. The assertion after it is fatal because
    // the lines below dereference the pointer.
    auto *style = field->findChild<LargePaddedTextFieldStyle *>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->underlineColor(), Theme::neutral300());
    field->setFocus();
    EXPECT_EQ(style->underlineColor(), Theme::accent());
    EXPECT_FALSE(field->hasFrame());

    EXPECT_EQ(FieldBackground::fillColor(true), PlatformColors::controlBackground(ColorScheme::light));
    // The product is 0.034. Alpha is stored in limited steps, so it is compared with a tolerance.
    EXPECT_NEAR(FieldBackground::fillColor(false).alphaF(), 0.85 * 0.04, 1e-3);
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    // The theme replaces the fill for true, while the faint fill for false keeps its alpha.
    EXPECT_EQ(FieldBackground::fillColor(true), ThemeRGB::fromRgb24(0xECEFF4).color());
    EXPECT_NEAR(FieldBackground::fillColor(false).alphaF(), 0.85 * 0.04, 1e-3);
    setText(AppearanceKeys::colorScheme, QStringLiteral("Dark"));
    // The field still has focus, so the line stays in the accent through both setting changes.
    // Without focus it turns to the dark scheme's neutral, 600 where light used 300.
    EXPECT_EQ(style->underlineColor(), Theme::accent());
    field->clearFocus();
    EXPECT_EQ(style->underlineColor(), Theme::neutral600());

    QWidget container;
    auto *form = new SettingsForm(&container);
    EXPECT_EQ(form->rows()->contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_EQ(form->rows()->spacing(), 20);
    // The call is made on the container, and the form inside it has to pick the setting up,
    // dropping its margins from 16 to 0.
    SettingsForm::setSettingsFormPlain(&container, true);
    EXPECT_TRUE(form->isPlain());
    EXPECT_EQ(form->rows()->contentsMargins(), QMargins());

    // An invisible edge still clips the content to its rounded shape.
    QWidget frame;
    frame.resize(80, 60);
    auto *panel = new QWidget(&frame);
    panel->setGeometry(10, 10, 60, 40);
    // A child widget does not paint its background by default, so without this the red of the
    // palette would not appear.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::red);
    panel->setPalette(palette);
    // The panel takes ownership of the effect.
    panel->setGraphicsEffect(new GlassBorder(12, 1, 0));
    frame.show();
    // The parent is pictured and the panel's area cut out afterwards, so the clipped corners show
    // what lies behind the panel.
    const QImage whole = frame.grab().toImage();
    const QImage image = whole.copy(10, 10, 60, 40);
    // The wide tolerance of 60 means a corner that is only slightly blended still counts as red
    // and fails. The centre, at (30, 20) of 60 by 40, must be untouched red.
    EXPECT_FALSE(near(image.pixelColor(0, 0), Qt::red, 60));
    EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
}
