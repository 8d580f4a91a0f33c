/*
 * Supplies the standard widgets with a Fusion look in theme colours and lets a button be laid out
 * by a box smaller than itself. The palette is built from opaque colours: translucent theme
 * colours are first blended onto the background they will sit on. Layout insets travel as a
 * dynamic property on the button, written by setLayoutInsets() and read back in subElementRect().
 */
#include "ui/styles/TessaryStyle.h"

#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace tessary {

namespace {

const char *layoutInsetsProperty = "tessaryLayoutInsets";

// A translucent label colour as the opaque colour it shows on `background`.
QColor over(const QColor &color, const QColor &background)
{
    // Each channel is weighted by the colour's alpha: black at alpha 0.5 on white gives 0.5. The
    // background's own alpha is ignored, so it should be opaque.
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
        float(color.greenF() * a + background.greenF() * (1 - a)),
        float(color.blueF() * a + background.blueF() * (1 - a)));
}

} // namespace

// QProxyStyle takes ownership of the Fusion style passed to it.
TessaryStyle::TessaryStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

QPalette TessaryStyle::paletteFor(ColorScheme scheme, const QColor &highlight)
{
    // These backgrounds come from the active theme and take no scheme, while the labels and bevels
    // below follow the argument. The scheme passed in should therefore be the theme's own.
    const QColor window = Theme::windowBackground();
    const QColor base = Theme::controlBackground();
    const QColor surface = Theme::surface();
    const QColor button = over(surface, window);
    // Text in input fields lies on the base colour and other text on the window colour, so the
    // same label colour is blended twice.
    const QColor text = over(PlatformColors::primaryLabel(scheme), base);
    const QColor windowText = over(PlatformColors::primaryLabel(scheme), window);
    const QColor secondary = over(PlatformColors::secondaryLabel(scheme), window);
    const QColor disabled = over(PlatformColors::tertiaryLabel(scheme), window);
    const bool dark = scheme == ColorScheme::dark;

    QPalette palette;
    const auto set = [&](QPalette::ColorRole role, const QColor &color) { palette.setColor(role, color); };
    set(QPalette::Window, window);
    set(QPalette::WindowText, windowText);
    set(QPalette::Base, base);
    set(QPalette::AlternateBase, over(surface, base));
    set(QPalette::Text, text);
    set(QPalette::Button, button);
    set(QPalette::ButtonText, windowText);
    set(QPalette::BrightText, Qt::white);
    set(QPalette::PlaceholderText, secondary);
    set(QPalette::Highlight, highlight);
    set(QPalette::HighlightedText, Theme::onAccent());
    set(QPalette::Link, highlight);
    set(QPalette::LinkVisited, highlight);
    set(QPalette::ToolTipBase, over(Theme::popupChromeBackground(), window));
    set(QPalette::ToolTipText, windowText);
    // Fusion draws its bevels from these.
    set(QPalette::Light, dark ? button.lighter(130) : Qt::white);
    set(QPalette::Midlight, dark ? button.lighter(115) : button.darker(103));
    set(QPalette::Mid, dark ? button.lighter(140) : button.darker(125));
    set(QPalette::Dark, dark ? button.darker(160) : button.darker(150));
    set(QPalette::Shadow, dark ? QColor(0, 0, 0) : QColor(0, 0, 0, 80));
    // Setting a role without a group fills all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, over(PlatformColors::tertiaryLabel(scheme), base));
    return palette;
}

void TessaryStyle::setLayoutInsets(QWidget *button, const QMargins &insets)
{
    button->setProperty(layoutInsetsProperty, QVariant::fromValue(insets));
}

QMargins TessaryStyle::layoutInsets(const QWidget *button)
{
    // A null button, or one that never had insets set, gives zero margins.
    return button ? button->property(layoutInsetsProperty).value<QMargins>() : QMargins();
}

QPalette TessaryStyle::standardPalette() const
{
    return paletteFor(Theme::effectiveColorScheme(), Theme::accent());
}

QRect TessaryStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_PushButtonLayoutItem) {
        const QMargins insets = layoutInsets(widget);
        // The layout gets the inner box: insets of 8 at the sides and 4 above and below turn 100
        // by 40 into 84 by 32. Null insets fall through to Fusion's own answer.
        if (!insets.isNull())
            return option->rect.marginsRemoved(insets);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace tessary
