/*
 * Turns the appearance settings into an application palette, a signal and a repaint. The
 * constructor listens to the user defaults and, when installed, the system appearance, makes sure
 * the style is in place and applies once; later changes come back through apply(). That method
 * compares the identity text, the effective scheme and the highlight with those applied last and
 * stops when all three are equal. Settings are read afresh by each method rather than kept, so the
 * applied values are the only state.
 */
#include "ui/tokens/ThemeModifier.h"

#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "ui/styles/TessaryStyle.h"
#include "ui/tokens/AccessibilitySettings.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/ColorTheme.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/SystemAppearance.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

constexpr double defaultHue = 217.0 / 360.0;

// The modifier's own defaults for the custom colour (the tokens read a missing component as 0).
struct Settings
{
    QString colorScheme;
    QString accentColorOverride;
    double red, green, blue;
    QString colorTheme;
    QString overrides;
    bool increasedContrast;
};

// With nothing stored the custom colour is (0, 0.478, 1), a blue whose hue accentHue works out as
// (0 - 0.478 + 4) / 6, about 0.587.
Settings readSettings()
{
    const UserDefaults &d = UserDefaults::standard();
    return {
        d.string(AppearanceKeys::colorScheme).value_or(QStringLiteral("System")),
        d.string(AppearanceKeys::accentColorOverride).value_or(QStringLiteral("System")),
        d.number(AppearanceKeys::customAccentColorRed).value_or(0),
        d.number(AppearanceKeys::customAccentColorGreen).value_or(0.478),
        d.number(AppearanceKeys::customAccentColorBlue).value_or(1),
        d.string(AppearanceKeys::colorTheme).value_or(QStringLiteral("Default")),
        d.string(AppearanceKeys::themeAccentOverrides).value_or(QString()),
        AccessibilitySettings::increaseContrast(),
    };
}

// The shortest text that reads back as the same double, with ".0" on whole numbers.
QString shortestDouble(double value)
{
    // Distinct values keep distinct texts, so even a tiny change of a component changes the
    // identity. 1 becomes "1.0", while 0.478 and exponent forms stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

// Lists the keys that reach apply(). A setting added to readSettings needs its key here too, or
// changing it would have no effect until something else triggers apply().
bool isAppearanceKey(const QString &key)
{
    static const QStringList keys { AppearanceKeys::colorScheme, AppearanceKeys::accentColorOverride,
        AppearanceKeys::customAccentColorRed, AppearanceKeys::customAccentColorGreen,
        AppearanceKeys::customAccentColorBlue, AppearanceKeys::colorTheme, AppearanceKeys::themeAccentOverrides,
        AppearanceKeys::increaseContrast };
    return keys.contains(key);
}

} // namespace

ThemeModifier::ThemeModifier(QObject *parent)
    : QObject(parent)
{
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString &key) {
        if (isAppearanceKey(key))
            apply();
    });
    // Checked only at construction: a system appearance installed later would not be connected.
    if (SharedInstance<SystemAppearance>::isInstalled())
        connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &ThemeModifier::apply);
    // The application takes ownership of the style. It is set before the first apply(), so the
    // palette goes to an application that already has it.
    if (qApp && !qobject_cast<TessaryStyle *>(QApplication::style()))
        QApplication::setStyle(new TessaryStyle);
    apply();
}

ThemeModifier &ThemeModifier::shared()
{
    return SharedInstance<ThemeModifier>::get();
}

double ThemeModifier::currentAccentHue()
{
    if (!SharedInstance<ThemeModifier>::isInstalled())
        return defaultHue;
    return SharedInstance<ThemeModifier>::get().accentHue();
}

std::optional<ColorScheme> ThemeModifier::preferredColorScheme() const
{
    const QString setting = readSettings().colorScheme;
    if (setting == QLatin1String("Light"))
        return ColorScheme::light;
    if (setting == QLatin1String("Dark"))
        return ColorScheme::dark;
    return std::nullopt;
}

std::optional<QColor> ThemeModifier::modifierAccent() const
{
    const Settings s = readSettings();
    // A stored name that matches no theme counts as the default theme.
    const ColorTheme theme = fromRawValue<ColorTheme>(s.colorTheme).value_or(ColorTheme::defaultTheme);
    if (const auto themePalette = palette(theme, Theme::effectiveColorScheme()))
        return accentOverride(theme).value_or(themePalette->accent).color();
    if (s.accentColorOverride == QLatin1String("Custom"))
        return ThemeRGB { s.red, s.green, s.blue }.color();
    return std::nullopt;
}

double ThemeModifier::accentHue() const
{
    const Settings s = readSettings();
    const ColorTheme theme = fromRawValue<ColorTheme>(s.colorTheme).value_or(ColorTheme::defaultTheme);
    // Theme::accentHSB includes the theme's override. The custom colour is handled below instead,
    // because this class has other defaults for missing components.
    if (palette(theme, Theme::effectiveColorScheme()))
        return Theme::accentHSB().hue;
    if (s.accentColorOverride != QLatin1String("Custom"))
        return defaultHue;
    const double maximum = std::max({ s.red, s.green, s.blue });
    const double minimum = std::min({ s.red, s.green, s.blue });
    const double delta = maximum - minimum;
    // A grey has no hue. Written as a negation, the test also catches a delta that is not a
    // number.
    if (!(delta > 0))
        return defaultHue;
    double h;
    // The largest component picks the sector of the colour wheel, in units of 60 degrees. For (1,
    // 0, 0.5) red leads and h is -0.5; divided by 6 that is about -0.083, which wraps to 0.917, or
    // 330 degrees.
    if (s.red == maximum)
        h = std::fmod((s.green - s.blue) / delta, 6.0);
    else if (s.green == maximum)
        h = (s.blue - s.red) / delta + 2;
    else
        h = (s.red - s.green) / delta + 4;
    double hue = h / 6;
    if (hue < 0)
        hue += 1;
    return hue;
}

// With nothing stored the text begins "Default-System-System-0.0-0.478-1.0". It holds settings
// only, not the desktop's current scheme or accent.
QString ThemeModifier::appearanceIdentity() const
{
    const Settings s = readSettings();
    return QStringList { s.colorTheme, s.colorScheme, s.accentColorOverride, shortestDouble(s.red),
        shortestDouble(s.green), shortestDouble(s.blue), s.overrides,
        s.increasedContrast ? QStringLiteral("true") : QStringLiteral("false") }
        .join(QLatin1Char('-'));
}

void ThemeModifier::apply()
{
    if (!qApp)
        return;
    const QString identity = appearanceIdentity();
    const ColorScheme scheme = Theme::effectiveColorScheme();
    const QColor highlight = modifierAccent().value_or(PlatformColors::systemAccent());
    // While the settings follow the desktop, its scheme or accent can change under the same
    // identity, so all three are compared. On the first run m_appliedScheme is empty and equals no
    // scheme, so the settings are applied.
    if (identity == m_appliedIdentity && m_appliedScheme == scheme && highlight == m_appliedHighlight)
        return;
    // Recorded before the palette and the signal, so a listener that calls apply() again finds
    // nothing to do and does not recurse.
    m_appliedIdentity = identity;
    m_appliedScheme = scheme;
    m_appliedHighlight = highlight;
    QApplication::setPalette(TessaryStyle::paletteFor(scheme, highlight));
    Q_EMIT appearanceChanged(identity);
    // Tokens are read while painting, so a repaint of everything shows the new appearance.
    for (QWidget *widget : QApplication::allWidgets())
        widget->update();
}

} // namespace tessary
