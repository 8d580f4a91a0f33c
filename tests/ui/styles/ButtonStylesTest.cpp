/*
 * Checks the button styles as plain objects, without creating a widget. For the look, state turns
 * a named situation and a colour scheme into a ButtonState, and expectRows asks the style for its
 * look in that state and compares label colour, fill and border with a table row. Metrics are
 * compared in a table of their own. The expected colours are built with the same ButtonColors and
 * Theme helpers, so these tests pin which helper and opacity a style picks, not the final channel
 * values.
 */
#include "ui/UiTestEnvironment.h"
#include "ui/styles/ButtonColors.h"
#include "ui/styles/DestructiveButtonStyle.h"
#include "ui/styles/FocusablePlainButtonStyle.h"
#include "ui/styles/GhostButtonStyle.h"
#include "ui/styles/OutlineButtonStyle.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/SmallPillButtonStyle.h"
#include "ui/styles/ToolbarIconButtonStyle.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::ButtonColors;
using tessary::test::UiTest;

namespace {

const bool environment = tessary::test::registerUiEnvironment();

constexpr ColorScheme light = ColorScheme::light;
constexpr ColorScheme dark = ColorScheme::dark;

// The pointer and enabled combinations the tables use. disabledHover is separate from disabled
// because some styles could react to the pointer even when disabled.
enum class S { normal, hover, pressed, disabled, disabledHover };

// Derives the three flags from one value: disabledHover gives isEnabled false, isHovering true and
// isPressed false. A pressed state leaves isHovering false, so the press has to show without help
// from the hover.
ButtonState state(S s, ColorScheme scheme)
{
    ButtonState st;
    st.colorScheme = scheme;
    st.isEnabled = s != S::disabled && s != S::disabledHover;
    st.isHovering = s == S::hover || s == S::disabledHover;
    st.isPressed = s == S::pressed;
    return st;
}

const char *name(S s)
{
    // There is no default label, so a compiler can warn when a new enumerator is not handled. The
    // last case breaks out to the final return, which gives the function a result on each path.
    switch (s) {
    case S::normal:
        return "normal";
    case S::hover:
        return "hover";
    case S::pressed:
        return "pressed";
    case S::disabled:
        return "disabled";
    case S::disabledHover:
        break;
    }
    return "disabled under the pointer";
}

// One expected look. An empty foreground means that the style names no label colour, and an empty
// border means none is drawn; a missing fill is written as clear, because fill is not optional.
struct Row
{
    S s;
    ColorScheme scheme;
    std::optional<QColor> foreground;
    QColor fill;
    std::optional<QColor> border;
};

const QColor clear = QColor(Qt::transparent);

// Compares each row in turn. The expectations are non-fatal, so one wrong row does not hide the
// next, and the style, state and scheme in the message tell the rows apart.
void expectRows(const ButtonStyle &style, std::initializer_list<Row> rows, const char *styleName)
{
    for (const Row &row : rows) {
        const ButtonLook look = style.look(state(row.s, row.scheme));
        const std::string where
            = std::string(styleName) + ", " + name(row.s) + (row.scheme == dark ? ", dark" : ", light");
        EXPECT_EQ(look.foreground, row.foreground) << where;
        // QColor equality also compares the colour channels of a fully transparent colour, so
        // transparent white would differ from transparent black. Both sides are reduced to clear
        // when alpha is 0. Borders get no such treatment: a transparent border is not equal to an
        // absent one.
        EXPECT_EQ(look.fill.alpha() == 0 ? clear : look.fill, row.fill.alpha() == 0 ? clear : row.fill) << where;
        EXPECT_EQ(look.border, row.border) << where;
    }
}

} // namespace

// An empty subclass gives these tests their own suite name while keeping the setup of UiTest.
class ButtonStylesTest : public UiTest
{
};

TEST_F(ButtonStylesTest, PrimaryFillsAndForegroundsPerState)
{
    // Fills are white over dark and black over light. In the light scheme a press expects 0.08 and
    // a hover 0.11, so pressing is fainter than hovering.
    expectRows(PrimaryButtonStyle(),
        {
            { S::disabled, dark, secondaryLabel(dark), white(0.04), {} },
            { S::disabled, light, secondaryLabel(light), black(0.03), {} },
            { S::hover, dark, primaryLabel(dark), white(0.16), {} },
            { S::hover, light, primaryLabel(light), black(0.11), {} },
            { S::normal, dark, primaryLabel(dark), white(0.12), {} },
            { S::pressed, light, primaryLabel(light), black(0.08), {} },
        },
        "primary");
}

TEST_F(ButtonStylesTest, SecondaryPlainAndAccentVariants)
{
    SecondaryButtonStyle plain;
    // Disabling halves the border from 0.10 to 0.05, and the disabledHover row expects no hover
    // fill. At rest the label is in the secondary colour and turns primary on hover or press.
    expectRows(plain,
        {
            { S::disabledHover, dark, white(0.30), clear, at(primaryLabel(dark), 0.05) },
            { S::disabled, light, black(0.30), clear, at(primaryLabel(light), 0.05) },
            { S::pressed, light, primaryLabel(light), Theme::pressedFill(light), at(primaryLabel(light), 0.10) },
            { S::hover, dark, primaryLabel(dark), Theme::hoverFill(dark), at(primaryLabel(dark), 0.10) },
            { S::normal, light, secondaryLabel(light), clear, at(primaryLabel(light), 0.10) },
        },
        "secondary");
    SecondaryButtonStyle accent;
    accent.accent = true;
    // The accent variant has no border. Its pressed fill is derived from the enabled one through
    // the factor 0.8 instead of using the theme's pressed fill.
    expectRows(accent,
        {
            { S::disabled, dark, white(0.30), white(0.08), {} },
            { S::pressed, dark, primaryLabel(dark), at(white(0.12), 0.8), {} },
            { S::pressed, light, primaryLabel(light), at(black(0.08), 0.8), {} },
            { S::normal, light, primaryLabel(light), black(0.08), {} },
            { S::hover, dark, primaryLabel(dark), white(0.12), {} },
        },
        "secondary accent");
}

TEST_F(ButtonStylesTest, OutlineGhostAndDestructiveTables)
{
    // The border stays at 0.18 at rest, hovered and pressed, and drops to 0.08 only when disabled;
    // interaction shows in the fill and the label.
    expectRows(OutlineButtonStyle(),
        {
            { S::disabled, light, secondaryLabel(light), clear, at(primaryLabel(light), 0.08) },
            { S::pressed, dark, primaryLabel(dark), Theme::pressedFill(dark), at(primaryLabel(dark), 0.18) },
            { S::hover, light, primaryLabel(light), Theme::hoverFill(light), at(primaryLabel(light), 0.18) },
            { S::normal, dark, primaryLabel(dark), clear, at(primaryLabel(dark), 0.18) },
        },
        "outline");
    // A disabled ghost button reacts like an enabled one.
    expectRows(GhostButtonStyle(),
        {
            { S::pressed, light, primaryLabel(light), Theme::pressedFill(light), {} },
            { S::disabledHover, dark, primaryLabel(dark), Theme::hoverFill(dark), {} },
            { S::normal, light, secondaryLabel(light), clear, {} },
        },
        "ghost");
    GhostButtonStyle hugging;
    hugging.hugsLabel = true;
    // A hugging ghost button leaves the label colour unset even on hover, so only the fill reacts.
    expectRows(hugging, { { S::hover, light, std::nullopt, Theme::hoverFill(light), {} } }, "hugging ghost");

    // The dynamic colour has to be resolved for the row's scheme before the opacity is applied,
    // since it can differ between light and dark.
    const auto tint
        = [](ColorScheme scheme, double opacity) { return at(Theme::dangerTint().resolved(scheme), opacity); };
    const auto mark = [](ColorScheme scheme) { return Theme::dangerColor().resolved(scheme); };
    // The dark scheme uses stronger steps than the light one: hover 0.14 against 0.06, press 0.22
    // against 0.10, border 0.40 against 0.25.
    expectRows(DestructiveButtonStyle(),
        {
            { S::disabled, dark, white(0.30), clear, tint(dark, 0.10) },
            { S::pressed, dark, mark(dark), tint(dark, 0.22), tint(dark, 0.40) },
            { S::pressed, light, mark(light), tint(light, 0.10), tint(light, 0.25) },
            { S::hover, dark, mark(dark), tint(dark, 0.14), tint(dark, 0.40) },
            { S::hover, light, mark(light), tint(light, 0.06), tint(light, 0.25) },
            { S::normal, light, mark(light), clear, tint(light, 0.25) },
        },
        "subtle destructive");
    DestructiveButtonStyle prominent;
    prominent.prominent = true;
    // The label is white in each row, and only the disabled rows trade the danger fill for a
    // neutral one. Hover keeps the full tint, in line with the hover rule checked below.
    expectRows(prominent,
        {
            { S::disabled, dark, white(1), white(0.15), {} },
            { S::disabled, light, white(1), black(0.10), {} },
            { S::hover, light, white(1), Theme::dangerTint().resolved(light), {} },
            { S::pressed, dark, white(1), Theme::dangerTint().resolved(dark), {} },
        },
        "prominent destructive");
    EXPECT_EQ(prominent.metrics().hoverRule, HoverRule::none);
}

TEST_F(ButtonStylesTest, ToolbarIconsHighlightWhenActiveAndKeepAGivenFill)
{
    ToolbarIconButtonStyle active;
    active.isActive = true;
    // An active icon loses its highlight when disabled: the fill goes back to clear.
    expectRows(active,
        {
            { S::normal, dark, QColor(Qt::white), white(0.10), {} },
            { S::normal, light, Theme::neutral900(), black(0.06), {} },
            { S::disabled, light, at(primaryLabel(light), 0.30), clear, {} },
        },
        "active toolbar icon");
    ToolbarIconButtonStyle filled;
    filled.fill = QColor(0x20, 0x60, 0xC0);
    // A given fill behaves the other way round from the active highlight: it stays at full
    // strength when disabled, and only the icon fades. Hover thins it to 0.85.
    expectRows(filled,
        {
            { S::disabled, dark, at(primaryLabel(dark), 0.30), QColor(0x20, 0x60, 0xC0), {} },
            { S::hover, light, Theme::onAccent(), at(QColor(0x20, 0x60, 0xC0), 0.85), {} },
            { S::normal, light, Theme::onAccent(), QColor(0x20, 0x60, 0xC0), {} },
        },
        "filled toolbar icon");
    expectRows(ToolbarIconButtonStyle(), { { S::normal, light, primaryLabel(light), clear, {} } }, "toolbar icon");
    EXPECT_EQ(ToolbarIconButtonStyle().look(state(S::pressed, light)).scale, 0.92);
}

TEST_F(ButtonStylesTest, PillsWashBuiltInAndThemedStatusColoursWithTheirTint)
{
    // The four status colours are each paired with their own tint for the wash. The last row is a
    // colour outside the theme, which has to serve as its own wash.
    const struct
    {
        DynamicColor color;
        DynamicColor wash;
    } rows[] = {
        { Theme::successColor(), Theme::successTint() },
        { Theme::warningColor(), Theme::warningTint() },
        { Theme::infoColor(), Theme::infoTint() },
        { Theme::dangerColor(), Theme::dangerTint() },
        { QColor(0x80, 0x40, 0xC0), QColor(0x80, 0x40, 0xC0) },
    };
    for (const auto &row : rows) {
        const SmallPillButtonStyle pill(row.color);
        EXPECT_EQ(pill.washColor(), row.wash);
        // The label uses the colour itself and the fill uses the wash, at 0.14 pressed in dark and
        // 0.06 at rest in light.
        const ButtonLook look = pill.look(state(S::pressed, dark));
        EXPECT_EQ(look.foreground, row.color.resolved(dark));
        EXPECT_EQ(look.fill, at(row.wash.resolved(dark), 0.14));
        EXPECT_EQ(pill.look(state(S::normal, light)).fill, at(row.wash.resolved(light), 0.06));
        EXPECT_EQ(look.scale, 0.97);
    }
    // The colour is fetched again after the theme change, because the rows above were filled under
    // the earlier theme. The pairing with the tint must hold for the themed colour too.
    setText(AppearanceKeys::colorTheme, QStringLiteral("Nord"));
    EXPECT_EQ(SmallPillButtonStyle(Theme::warningColor()).washColor(), Theme::warningTint());
}

TEST_F(ButtonStylesTest, MeasuresPerStyleAndSize)
{
    // Columns are horizontal and vertical padding, minimum height and corner radius. For the
    // primary style, true as the first argument shrinks 18, 10, 32 to 12, 7, 28 and leaves the
    // radius at 8.
    const struct
    {
        ButtonMetrics metrics;
        qreal h, v, minHeight, radius;
    } rows[] = {
        { PrimaryButtonStyle(false).metrics(), 18, 10, 32, 8 },
        { PrimaryButtonStyle(true).metrics(), 12, 7, 28, 8 },
        { PrimaryButtonStyle(true, 0).metrics(), 12, 7, 28, 0 },
        { SecondaryButtonStyle(false, false, false).metrics(), 16, 10, 32, 8 },
        { OutlineButtonStyle(false).metrics(), 18, 10, 32, 8 },
        { GhostButtonStyle(false, false).metrics(), 16, 10, 32, 8 },
        { GhostButtonStyle(true, true).metrics(), 12, 7, 0, 8 },
        { DestructiveButtonStyle(false, false).metrics(), 16, 10, 32, 8 },
        { DestructiveButtonStyle(false, true).metrics(), 18, 10, 32, 8 },
        { DestructiveButtonStyle(true, true).metrics(), 12, 7, 28, 8 },
        { SmallPillButtonStyle(QColor(Qt::red)).metrics(), 12, 5, 0, 6 },
        { ToolbarIconButtonStyle().metrics(), 8, 8, 0, 8 },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.metrics.horizontalPadding, row.h);
        EXPECT_EQ(row.metrics.verticalPadding, row.v);
        EXPECT_EQ(row.metrics.minimumHeight, row.minHeight);
        EXPECT_EQ(row.metrics.cornerRadius, row.radius);
        // The focus ring has to follow the button's own corners, also when the radius is
        // overridden with 0.
        EXPECT_EQ(row.metrics.ring.cornerRadius, row.radius);
    }
    EXPECT_EQ(SecondaryButtonStyle(false, true).metrics().fixedSide, 32);
    EXPECT_EQ(SecondaryButtonStyle(true, true).metrics().fixedSide, 28);
    ToolbarIconButtonStyle compact;
    compact.compact = true;
    EXPECT_EQ(compact.metrics().horizontalPadding, 6);
    // The insets equal the style's padding of 12 and 7, so a layout can count the label alone and
    // let the padding overlap its surroundings.
    EXPECT_EQ((GhostButtonStyle(true, true).metrics().layoutInsets), QMargins(12, 7, 12, 7));
    const FocusablePlainButtonStyle plain(6, 4, 2);
    // The second constructor argument comes back negated, 4 as -4, while the third becomes the
    // bleed unchanged.
    EXPECT_EQ(plain.metrics().ring.padding, -4);
    EXPECT_EQ(plain.metrics().ringBleed, 2);
    EXPECT_FALSE(plain.metrics().drawsShape);
}
