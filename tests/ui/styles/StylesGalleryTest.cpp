/*
 * Renders styled buttons, switches, cards, links and a text field into picture sheets and checks
 * that each sheet's file exists after writing. A Maker builds one widget under a given parent;
 * cellsFor runs it once per state and returns the grabbed images, which a GallerySheet takes as
 * one labelled row. The first two tests make one sheet per colour scheme with a column per state,
 * while the third makes a single sheet with a theme per row and a control per column. Theme and
 * scheme are shared settings, so useScheme has to run before the makers are built: some styles are
 * given colours read from Theme at that moment.
 */
#include "ui/Gallery.h"
#include "ui/UiTestEnvironment.h"
#include "ui/styles/AnimatedGradientBorderButton.h"
#include "ui/styles/DestructiveButtonStyle.h"
#include "ui/styles/FieldBackground.h"
#include "ui/styles/FlatSwitchToggle.h"
#include "ui/styles/FocusablePlainButtonStyle.h"
#include "ui/styles/GhostButtonStyle.h"
#include "ui/styles/GlassBorder.h"
#include "ui/styles/InlineIconButton.h"
#include "ui/styles/LargePaddedTextFieldStyle.h"
#include "ui/styles/OutlineButtonStyle.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/SelectableCard.h"
#include "ui/styles/SettingsForm.h"
#include "ui/styles/SmallPillButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/styles/TextLink.h"
#include "ui/styles/ToolbarIconButtonStyle.h"
#include "ui/tokens/ColorTheme.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/StatusTones.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// The call runs during static initialisation, ahead of main, so what it registers is in place
// before the first test starts. The constant exists to give the call somewhere to run.
const bool environment = tessary::test::registerUiEnvironment();

using Maker = std::function<QWidget *(QWidget *)>;

// The order here is the column order of the sheets. stateColumns and cellsFor both walk this
// array, so captions and pictures stay aligned when a state is added or moved.
const CellState allStates[]
    = { CellState::normal, CellState::hover, CellState::pressed, CellState::focused, CellState::disabled };

// Captions for the sheets that show one column per state; the themes sheet passes its own list
// instead, because its columns are controls.
QStringList stateColumns()
{
    QStringList columns;
    for (const CellState state : allStates)
        columns.append(QString::fromUtf8(cellStateName(state)));
    return columns;
}

// Returns one image per entry of allStates, in the same order, so a row made from it always fits
// the captions of stateColumns.
std::vector<QImage> cellsFor(const Maker &make)
{
    std::vector<QImage> cells;
    for (const CellState state : allStates) {
        // A new widget is built for each state, so a hover, press or focus from one column cannot
        // carry over into the next.
        Cell cell(make);
        cell.enter(state);
        cells.push_back(cell.grab());
    }
    return cells;
}

// Turns a style into a Maker. The style keeps its concrete type inside the lambda, so StyledButton
// is constructed from the real style class although every Maker has the same type. The style
// object is made once, by the caller, while the lambda may build several buttons from it.
template <typename Style> Maker button(const QString &text, const Style &style, const QString &symbol = QString())
{
    // Capturing by value matters: the themes test stores its makers in a vector and runs them
    // later, when the temporaries passed as text, style and symbol no longer exist.
    return [=](QWidget *parent) {
        auto *b = new StyledButton(text, style, parent);
        if (!symbol.isEmpty())
            b->setSymbol(symbol);
        return b;
    };
}

// A hugging ghost button between two labels: its layout box is its label, its look reaches past it.
QWidget *huggingRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 8, 14, 8);
    // With no spacing the button's layout box touches both labels, so the bars in their texts mark
    // where the box starts and ends, and whatever the button paints beyond it shows up against
    // them.
    layout->setSpacing(0);
    // The labels and the button are created without a parent; adding them to a layout already
    // installed on the row makes the row their parent, and they are deleted with it.
    layout->addWidget(new QLabel(QStringLiteral("before|")));
    layout->addWidget(new StyledButton(QStringLiteral("Hugging"), GhostButtonStyle(true, true)));
    layout->addWidget(new QLabel(QStringLiteral("|after")));
    return row;
}

class StylesGalleryTest : public UiTest
{
protected:
    // Writes both settings on each call. A test that names only a scheme therefore also goes back
    // to the Default theme, whatever an earlier call selected.
    void useScheme(ColorScheme scheme, const QString &theme = QStringLiteral("Default"))
    {
        setText(AppearanceKeys::colorTheme, theme);
        setText(AppearanceKeys::colorScheme,
            scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
    }

    // Keeps the two passes of a test apart, giving sheet names such as "buttons-light" and
    // "buttons-dark".
    static QString suffix(ColorScheme scheme)
    {
        return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    }
};

} // namespace

TEST_F(StylesGalleryTest, ButtonsInEveryStateAndScheme)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        // Has to come before the rows: arguments such as Theme::accent() and Theme::successColor()
        // are evaluated while a row is added, and would otherwise carry the colours of the scheme
        // before.
        useScheme(scheme);
        GallerySheet sheet(QStringLiteral("styles"), QStringLiteral("buttons-") + suffix(scheme));
        sheet.add(QStringLiteral("Primary, compact"),
            cellsFor(button(QStringLiteral("Create Project"), PrimaryButtonStyle(true))));
        sheet.add(QStringLiteral("Primary, regular"),
            cellsFor(button(QStringLiteral("Continue"), PrimaryButtonStyle(false))));
        sheet.add(QStringLiteral("Secondary"),
            cellsFor(button(
                QStringLiteral("Open in Editor"), SecondaryButtonStyle(), QStringLiteral("arrow.up.forward.app"))));
        sheet.add(QStringLiteral("Secondary, accent"),
            cellsFor(
                button(QStringLiteral("Stop"), SecondaryButtonStyle(true, false, true), QStringLiteral("stop.fill"))));
        sheet.add(QStringLiteral("Secondary, icon only"),
            cellsFor(button(QString(), SecondaryButtonStyle(false, true), QStringLiteral("gearshape"))));
        sheet.add(QStringLiteral("Outline"),
            cellsFor(
                button(QStringLiteral("Import Folder"), OutlineButtonStyle(), QStringLiteral("folder.badge.plus"))));
        sheet.add(QStringLiteral("Ghost"), cellsFor(button(QStringLiteral("Cancel"), GhostButtonStyle())));
        sheet.add(QStringLiteral("Ghost, hugging"), cellsFor([](QWidget *parent) { return huggingRow(parent); }));
        sheet.add(QStringLiteral("Destructive"),
            cellsFor(button(QStringLiteral("Delete Backup"), DestructiveButtonStyle(), QStringLiteral("trash"))));
        sheet.add(QStringLiteral("Destructive, prominent"),
            cellsFor(button(QStringLiteral("Delete Project"), DestructiveButtonStyle(true, true))));
        sheet.add(QStringLiteral("Toolbar icon"),
            cellsFor(button(QString(), ToolbarIconButtonStyle(), QStringLiteral("sidebar.left"))));
        sheet.add(QStringLiteral("Toolbar icon, active"),
            cellsFor(button(QString(), ToolbarIconButtonStyle(true), QStringLiteral("terminal"))));
        // The accent colour is read once here and used for all five cells of the row. The pill
        // rows below get their colours in the same way.
        sheet.add(QStringLiteral("Toolbar icon, filled"),
            cellsFor(button(QString(), ToolbarIconButtonStyle(false, 0, 0, Theme::accent()), QStringLiteral("plus"))));
        sheet.add(QStringLiteral("Pill, success"),
            cellsFor(button(QStringLiteral("Running"), SmallPillButtonStyle(Theme::successColor()))));
        sheet.add(QStringLiteral("Pill, danger"),
            cellsFor(button(QStringLiteral("3 failed"), SmallPillButtonStyle(Theme::dangerColor()))));
        sheet.add(QStringLiteral("Pill, purple"),
            cellsFor(button(QStringLiteral("Custom"), SmallPillButtonStyle(Theme::purple()))));
        sheet.add(QStringLiteral("Focusable plain"),
            cellsFor(button(QStringLiteral("Show details"), FocusablePlainButtonStyle(6, 3))));
        // The button helper can only build a StyledButton from a style object, so this class,
        // which takes a size instead, needs a maker of its own.
        sheet.add(QStringLiteral("Gradient border, compact"), cellsFor([](QWidget *parent) {
            auto *b = new AnimatedGradientBorderButton(
                QStringLiteral("Fix with AI"), AnimatedGradientBorderButton::Size::compact, parent);
            b->setSymbol(QStringLiteral("sparkles"));
            return b;
        }));
        sheet.add(QStringLiteral("Gradient border, mini"), cellsFor([](QWidget *parent) {
            return new AnimatedGradientBorderButton(
                QStringLiteral("Ask AI to diagnose"), AnimatedGradientBorderButton::Size::mini, parent);
        }));
        // A failed expectation does not end the test, so the dark sheet is still produced when the
        // light one could not be written.
        EXPECT_TRUE(QFile::exists(sheet.write(stateColumns())));
    }
}

TEST_F(StylesGalleryTest, SwitchesCardsLinksAndFieldsInEveryStateAndScheme)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        useScheme(scheme);
        GallerySheet sheet(QStringLiteral("styles"), QStringLiteral("controls-") + suffix(scheme));
        // A function that returns a maker: the outer call fixes the settings, the inner lambda
        // copies them and builds a switch whenever cellsFor asks for one. For example,
        // toggle(ControlSize::small, true, false) yields small switches that are on and have their
        // label turned off.
        const auto toggle = [](ControlSize size, bool on, bool label) {
            return [=](QWidget *parent) {
                auto *t = new FlatSwitchToggle(QStringLiteral("Show in menu bar"), parent);
                t->setControlSize(size);
                t->setShowsLabel(label);
                t->setChecked(on);
                return t;
            };
        };
        sheet.add(QStringLiteral("Switch, off"), cellsFor(toggle(ControlSize::regular, false, true)));
        sheet.add(QStringLiteral("Switch, on"), cellsFor(toggle(ControlSize::regular, true, true)));
        sheet.add(QStringLiteral("Switch, small on"), cellsFor(toggle(ControlSize::small, true, false)));
        sheet.add(QStringLiteral("Switch, mini off"), cellsFor(toggle(ControlSize::mini, false, false)));
        sheet.add(QStringLiteral("Selectable card"), cellsFor([](QWidget *parent) {
            auto *card = new SelectableCard(8, parent);
            auto *layout = new QVBoxLayout(card);
            layout->setContentsMargins(12, 10, 12, 10);
            auto *title = new QLabel(QStringLiteral("Laravel"));
            auto *detail = new QLabel(QStringLiteral("PHP framework with Vite"));
            // Works on a copy of the label's palette and replaces the text colour alone, so its
            // other roles stay as they were. The colour is looked up for the scheme in force while
            // the card is built.
            QPalette palette = detail->palette();
            palette.setColor(QPalette::WindowText, PlatformColors::secondaryLabel(Theme::effectiveColorScheme()));
            detail->setPalette(palette);
            layout->addWidget(title);
            layout->addWidget(detail);
            card->setFixedWidth(200);
            return card;
        }));
        sheet.add(QStringLiteral("Card, capsule"), cellsFor([](QWidget *parent) {
            // Passes infinity where the card above passes 8, so the sheet also covers an unbounded
            // value for this argument.
            auto *card = new SelectableCard(std::numeric_limits<qreal>::infinity(), parent);
            auto *layout = new QHBoxLayout(card);
            layout->setContentsMargins(12, 5, 12, 5);
            layout->addWidget(new QLabel(QStringLiteral("All projects")));
            return card;
        }));
        sheet.add(QStringLiteral("Inline icon"),
            cellsFor([](QWidget *parent) { return new InlineIconButton(QStringLiteral("doc.on.doc"), 4, parent); }));
        sheet.add(QStringLiteral("Text link"), cellsFor([](QWidget *parent) {
            auto *link = new TextLink(QStringLiteral("https://shop.test"), parent);
            link->setHoverSymbol(QStringLiteral("arrow.up.right"));
            return link;
        }));
        sheet.add(QStringLiteral("Text link, cut in the middle"), cellsFor([](QWidget *parent) {
            auto *link = new TextLink(QStringLiteral("~/Sites/clients/northwind/storefront-2024"), parent);
            link->setTruncationMode(Qt::ElideMiddle);
            // The path has 41 characters, which leaves about 4 pixels for each at this width, so
            // the text has to be shortened and the elide mode becomes visible.
            link->setFixedWidth(170);
            return link;
        }));
        sheet.add(QStringLiteral("Large padded field"), cellsFor([](QWidget *parent) {
            auto *field = new QLineEdit(parent);
            // No text is set, because a line edit shows its placeholder only while it is empty.
            field->setPlaceholderText(QStringLiteral("Search icons..."));
            LargePaddedTextFieldStyle::apply(field);
            field->setFixedWidth(200);
            return field;
        }));
        EXPECT_TRUE(QFile::exists(sheet.write(stateColumns())));
    }
}

TEST_F(StylesGalleryTest, ThemedButtonsAndStatusTones)
{
    // Each theme is paired with a single scheme, so the table gives five rows and not ten.
    const struct
    {
        const char *theme;
        ColorScheme scheme;
    } themes[] = {
        { "Nord", ColorScheme::dark },
        { "GitHub", ColorScheme::light },
        { "Lime Frost", ColorScheme::light },
        { "High Contrast", ColorScheme::dark },
        { "Low Glare", ColorScheme::light },
    };
    // Created outside the loop, unlike the sheets of the other tests, because all themes share one
    // picture and it is written once at the end.
    GallerySheet sheet(QStringLiteral("styles"), QStringLiteral("themes"));
    for (const auto &entry : themes) {
        useScheme(entry.scheme, QString::fromUtf8(entry.theme));
        std::vector<QImage> cells;
        // Rebuilt for every theme, since the Theme colours are read while this list is filled; a
        // list made once before the loop would keep the colours of whatever theme was active then.
        // The order must match the nine captions given to write below.
        const std::vector<Maker> makers = {
            button(QStringLiteral("Deploy"), PrimaryButtonStyle(true)),
            button(QStringLiteral("Open"), SecondaryButtonStyle()),
            button(QString(), ToolbarIconButtonStyle(false, 0, 0, Theme::accent()), QStringLiteral("plus")),
            button(QStringLiteral("Healthy"), SmallPillButtonStyle(Theme::successColor())),
            button(QStringLiteral("Outdated"), SmallPillButtonStyle(Theme::warningColor())),
            button(QStringLiteral("Failed"), SmallPillButtonStyle(Theme::dangerColor())),
            button(QStringLiteral("Building"), SmallPillButtonStyle(Theme::infoColor())),
            button(QStringLiteral("Delete"), DestructiveButtonStyle(true, true)),
            [](QWidget *parent) {
                auto *t = new FlatSwitchToggle(QString(), parent);
                t->setChecked(true);
                return t;
            },
        };
        for (const Maker &make : makers) {
            // No state is entered here, so each control is pictured just as it was built.
            Cell cell(make);
            cells.push_back(cell.grab());
        }
        // The row label joins theme and scheme, for example "Nord, dark".
        sheet.add(QString::fromUtf8(entry.theme)
                + (entry.scheme == ColorScheme::dark ? QStringLiteral(", dark") : QStringLiteral(", light")),
            cells);
    }
    EXPECT_TRUE(QFile::exists(sheet.write({ QStringLiteral("primary"), QStringLiteral("secondary"),
        QStringLiteral("filled"), QStringLiteral("success"), QStringLiteral("warning"), QStringLiteral("danger"),
        QStringLiteral("info"), QStringLiteral("prominent"), QStringLiteral("switch") })));
}
