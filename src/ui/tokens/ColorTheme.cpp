/*
 * Supplies the built-in themes' colours, and reads and writes the user's choice of theme and
 * per-theme accents. palette builds a theme's colours for one scheme from two static tables, base
 * colours first and status colours on top; the default theme has no palette. Accent overrides live
 * in the user defaults as a single text of key=colour entries, which accentOverrides parses for
 * both the reader and the writer. The last parse is kept in a shared static cache, so repeated
 * reads of an unchanged text cost one comparison. palette does not apply the overrides; callers
 * fetch them through accentOverride.
 */
#include "ui/tokens/ColorTheme.h"

#include "platform/UserDefaults.h"
#include "ui/tokens/AppearanceKeys.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

namespace tessary {

namespace {

// One theme in one scheme. palette looks rows up by this pair, so their order is free, but a theme
// needs a row for each scheme it is to have a palette in.
struct BaseRow
{
    ColorTheme theme;
    ColorScheme scheme;
    // Each colour is packed as 0xRRGGBB.
    unsigned windowBackground, surface, controlBackground, border, accent;
};

// Window background, surface, control background, border and accent of every theme and scheme.
constexpr BaseRow baseRows[] = {
    { ColorTheme::anthropic, ColorScheme::light, 0xF0EEE6, 0xFAF9F5, 0xFFFFFF, 0xE5E1D6, 0xCC785C },
    { ColorTheme::anthropic, ColorScheme::dark, 0x1F1E1D, 0x262624, 0x302F2D, 0x423F3A, 0xD97757 },
    { ColorTheme::openai, ColorScheme::light, 0xF7F7F8, 0xFFFFFF, 0xFFFFFF, 0xE3E3E3, 0x10A37F },
    { ColorTheme::openai, ColorScheme::dark, 0x202123, 0x2D2D30, 0x383A40, 0x4A4B53, 0x10A37F },
    { ColorTheme::vercel, ColorScheme::light, 0xFAFAFA, 0xFFFFFF, 0xFFFFFF, 0xEAEAEA, 0x0070F3 },
    { ColorTheme::vercel, ColorScheme::dark, 0x000000, 0x0E0E0E, 0x1A1A1A, 0x2E2E2E, 0x0070F3 },
    { ColorTheme::dracula, ColorScheme::light, 0xEDEDF2, 0xFFFFFF, 0xF6F6FB, 0xD7D7E3, 0x7C4DD1 },
    { ColorTheme::dracula, ColorScheme::dark, 0x1E1F29, 0x282A36, 0x343746, 0x44475A, 0xBD93F9 },
    { ColorTheme::nord, ColorScheme::light, 0xE5E9F0, 0xFFFFFF, 0xECEFF4, 0xD8DEE9, 0x5E81AC },
    { ColorTheme::nord, ColorScheme::dark, 0x2E3440, 0x3B4252, 0x434C5E, 0x4C566A, 0x88C0D0 },
    { ColorTheme::github, ColorScheme::light, 0xF6F8FA, 0xFFFFFF, 0xFFFFFF, 0xD0D7DE, 0x0969DA },
    { ColorTheme::github, ColorScheme::dark, 0x0D1117, 0x161B22, 0x21262D, 0x30363D, 0x58A6FF },
    { ColorTheme::tokyoNight, ColorScheme::light, 0xE1E2E7, 0xFFFFFF, 0xE9E9ED, 0xCBCCD1, 0x2E7DE9 },
    { ColorTheme::tokyoNight, ColorScheme::dark, 0x1A1B26, 0x24283B, 0x2F3549, 0x3B4261, 0x7AA2F7 },
    { ColorTheme::modernMinimal, ColorScheme::light, 0xF9FAFB, 0xFFFFFF, 0xFFFFFF, 0xE5E7EB, 0x3B82F6 },
    { ColorTheme::modernMinimal, ColorScheme::dark, 0x171717, 0x171717, 0x262626, 0x404040, 0x3B82F6 },
    { ColorTheme::zenLinen, ColorScheme::light, 0xE3DDCF, 0xE9E4D8, 0xF4EFE4, 0xD2CBBB, 0x2E2E2E },
    { ColorTheme::zenLinen, ColorScheme::dark, 0x101010, 0x141414, 0x1C1C1C, 0x2C2C2C, 0xD1CFC0 },
    { ColorTheme::bubblegum, ColorScheme::light, 0xF8D8EA, 0xF6E6EE, 0xFDEDC9, 0xD04F99, 0xD04F99 },
    { ColorTheme::bubblegum, ColorScheme::dark, 0x101F28, 0x12242E, 0x1C2E38, 0x324859, 0xFBE2A7 },
    { ColorTheme::cyberpunk, ColorScheme::light, 0xF0F0FF, 0xF8F9FA, 0xFFFFFF, 0xDFE6E9, 0xFF00C8 },
    { ColorTheme::cyberpunk, ColorScheme::dark, 0x0C0C1D, 0x0C0C1D, 0x1E1E3F, 0x2E2E5E, 0xFF00C8 },
    { ColorTheme::nature, ColorScheme::light, 0xF0E9E0, 0xF8F5F0, 0xF8F5F0, 0xE0D6C9, 0x2E7D32 },
    { ColorTheme::nature, ColorScheme::dark, 0x1C2A1F, 0x1C2A1F, 0x2D3A2E, 0x3E4A3D, 0x4CAF50 },
    { ColorTheme::limeFrost, ColorScheme::light, 0xFFFFFF, 0xFBFCF8, 0xFFFFFF, 0xE2E8F0, 0x729F29 },
    { ColorTheme::limeFrost, ColorScheme::dark, 0x020617, 0x020617, 0x0F172A, 0x1E293B, 0xAFF33E },
    { ColorTheme::candyland, ColorScheme::light, 0xF7F9FA, 0xF7F9FA, 0xFFFFFF, 0xD4D4D4, 0xB0848C },
    { ColorTheme::candyland, ColorScheme::dark, 0x1A1D23, 0x1A1D23, 0x2F3436, 0x444444, 0xFF99CC },
    { ColorTheme::kodamaGrove, ColorScheme::light, 0xE2D1A2, 0xE4D7B0, 0xE7DBBF, 0xB19681, 0x727E40 },
    { ColorTheme::kodamaGrove, ColorScheme::dark, 0x3A3529, 0x3A3529, 0x413C33, 0x5A5345, 0x8A9F7B },
    { ColorTheme::amethystHaze, ColorScheme::light, 0xF1EFF5, 0xF8F7FA, 0xFFFFFF, 0xCEC9D9, 0x8A79AB },
    { ColorTheme::amethystHaze, ColorScheme::dark, 0x16141E, 0x1A1823, 0x232030, 0x302C40, 0xA995C9 },
    { ColorTheme::violetBloom, ColorScheme::light, 0xF5F8FB, 0xFDFDFD, 0xFDFDFD, 0xE7E7EE, 0x7033FF },
    { ColorTheme::violetBloom, ColorScheme::dark, 0x161618, 0x1A1B1E, 0x222327, 0x33353A, 0x8C5CFF },
    { ColorTheme::highContrast, ColorScheme::light, 0xFFFFFF, 0xFFFFFF, 0xF2F2F2, 0x000000, 0x0030C0 },
    { ColorTheme::highContrast, ColorScheme::dark, 0x000000, 0x0A0A0A, 0x141414, 0x5A5A5A, 0x3B9DFF },
    { ColorTheme::colorBlindSafe, ColorScheme::light, 0xF4F4F4, 0xFFFFFF, 0xFFFFFF, 0xE0E0E0, 0x0072B2 },
    { ColorTheme::colorBlindSafe, ColorScheme::dark, 0x1C1C1E, 0x232325, 0x2C2C2E, 0x3A3A3C, 0x56B4E9 },
    { ColorTheme::lowGlare, ColorScheme::light, 0xECE5D5, 0xF5EFE2, 0xFAF6EC, 0xDDD3BF, 0x8A6A3B },
    { ColorTheme::lowGlare, ColorScheme::dark, 0x1C1B19, 0x21201D, 0x2A2926, 0x36342F, 0xC4A374 },
};

// Lets a single status row serve both schemes, where ColorScheme can name only one.
enum class Scope { light, dark, both };

struct StatusRow
{
    ColorTheme theme;
    Scope scope;
    // An empty entry leaves that one status without a theme colour; a row may set danger alone, as
    // several do.
    std::optional<unsigned> success, warning, danger, info;
};

// The themes that bring status colours of their own; the rest use the built-in ones.
const StatusRow statusRows[] = {
    { ColorTheme::dracula, Scope::both, 0x089108, 0xA39514, 0xDE5735, 0x0081D6 },
    { ColorTheme::nord, Scope::both, 0xA3BE8C, 0xEBCB8B, 0xBF616A, 0x88C0D0 },
    { ColorTheme::github, Scope::light, 0x1A7F37, 0x9A6700, 0xD1242F, 0x0969DA },
    { ColorTheme::github, Scope::dark, 0x3FB950, 0xD29922, 0xF85149, 0x4493F8 },
    { ColorTheme::tokyoNight, Scope::both, 0x9ECE6A, 0xE0AF68, 0xF7768E, 0x7DCFFF },
    { ColorTheme::modernMinimal, Scope::both, std::nullopt, std::nullopt, 0xEF4444, std::nullopt },
    { ColorTheme::zenLinen, Scope::light, std::nullopt, std::nullopt, 0xDC2626, std::nullopt },
    { ColorTheme::zenLinen, Scope::dark, std::nullopt, std::nullopt, 0xEF4444, std::nullopt },
    { ColorTheme::bubblegum, Scope::light, std::nullopt, std::nullopt, 0xF96F70, std::nullopt },
    { ColorTheme::bubblegum, Scope::dark, std::nullopt, std::nullopt, 0xE35EA4, std::nullopt },
    { ColorTheme::cyberpunk, Scope::both, std::nullopt, std::nullopt, 0xFF3D00, std::nullopt },
    { ColorTheme::nature, Scope::both, std::nullopt, std::nullopt, 0xC62828, std::nullopt },
    { ColorTheme::limeFrost, Scope::light, std::nullopt, std::nullopt, 0xEF4444, std::nullopt },
    { ColorTheme::limeFrost, Scope::dark, std::nullopt, std::nullopt, 0x991B1B, std::nullopt },
    { ColorTheme::candyland, Scope::both, std::nullopt, std::nullopt, 0xEF4444, std::nullopt },
    { ColorTheme::kodamaGrove, Scope::light, std::nullopt, std::nullopt, 0xD98B7E, std::nullopt },
    { ColorTheme::kodamaGrove, Scope::dark, std::nullopt, std::nullopt, 0xB5766A, std::nullopt },
    { ColorTheme::amethystHaze, Scope::light, std::nullopt, std::nullopt, 0xD95C5C, std::nullopt },
    { ColorTheme::amethystHaze, Scope::dark, std::nullopt, std::nullopt, 0xE57373, std::nullopt },
    { ColorTheme::violetBloom, Scope::light, std::nullopt, std::nullopt, 0xE54B4F, std::nullopt },
    { ColorTheme::violetBloom, Scope::dark, std::nullopt, std::nullopt, 0xF87171, std::nullopt },
    { ColorTheme::highContrast, Scope::light, 0x34C759, 0xFF8D28, 0xFF383C, 0x0088FF },
    { ColorTheme::highContrast, Scope::dark, 0x30D158, 0xFF9230, 0xFF4245, 0x0091FF },
    { ColorTheme::colorBlindSafe, Scope::both, 0x009E73, 0xE69F00, 0xD55E00, 0x0072B2 },
    { ColorTheme::lowGlare, Scope::light, 0x5E7F45, 0x8F6A2A, 0xA4533F, 0x4B7590 },
    { ColorTheme::lowGlare, Scope::dark, 0x8FB573, 0xD6A85C, 0xD9826F, 0x7FA7C2 },
};

// Four swatches for each theme, 0xRRGGBB. previewColors indexes this by the theme's integer value,
// so the rows must stay in the order of the ColorTheme enumerators, with one row for each.
// Inserting an enumerator without its row here shifts the swatches of all later themes, and the
// last one would read past the end.
constexpr unsigned previewRows[][4] = {
    { 0x3A3A3C, 0xF4F4F4, 0x0A84FF, 0x34C759 }, // Default
    { 0x1F1E1D, 0xCC785C, 0xD4A27F, 0xF0EEE6 }, // Anthropic
    { 0x202123, 0x10A37F, 0x19C37D, 0xFFFFFF }, // OpenAI
    { 0x000000, 0x0070F3, 0x7928CA, 0xFFFFFF }, // Vercel
    { 0x282A36, 0xBD93F9, 0xFF79C6, 0x8BE9FD }, // Dracula
    { 0x2E3440, 0x88C0D0, 0x81A1C1, 0xA3BE8C }, // Nord
    { 0xFFFFFF, 0x0969DA, 0x8250DF, 0x1A7F37 }, // GitHub
    { 0x1A1B26, 0x7AA2F7, 0xBB9AF7, 0x7DCFFF }, // Tokyo Night
    { 0x171717, 0x3B82F6, 0x1E3A8A, 0xFFFFFF }, // Modern Minimal
    { 0x141414, 0xF26A4B, 0xD1CFC0, 0xE9E4D8 }, // Zen Linen
    { 0x12242E, 0xD04F99, 0x8ACFD1, 0xFBE2A7 }, // Bubblegum
    { 0x0C0C1D, 0xFF00C8, 0x9000FF, 0x00FFCC }, // Cyberpunk
    { 0x1C2A1F, 0x2E7D32, 0x81C784, 0xF8F5F0 }, // Nature
    { 0x020617, 0xAFF33E, 0x334155, 0xFBFCF8 }, // Lime Frost
    { 0x1A1D23, 0xFFC0CB, 0x87CEEB, 0xFFFF00 }, // Candyland
    { 0x3A3529, 0x8D9D4F, 0xDBC894, 0xE4D7B0 }, // Kodama Grove
    { 0x1A1823, 0x8A79AB, 0xE6A5B8, 0xF8F7FA }, // Amethyst Haze
    { 0x1A1B1E, 0x7033FF, 0x4AC885, 0xFDFDFD }, // Violet Bloom
    { 0x000000, 0xFFFFFF, 0x3B9DFF, 0xFF5C5C }, // High Contrast
    { 0x0072B2, 0x009E73, 0xE69F00, 0xD55E00 }, // Color Blind Safe
    { 0x21201D, 0xC4A374, 0x8FB573, 0xF5EFE2 }, // Low Glare
};

// Carries an absent table entry through as an absent colour, so that it isn't mistaken for black,
// which is 0x000000.
std::optional<ThemeRGB> rgb(const std::optional<unsigned> &value)
{
    if (!value)
        return std::nullopt;
    return ThemeRGB::fromRgb24(*value);
}

// Picks the palettes in which palette sets onAccent to black; in the others it leaves the field
// untouched.
bool hasOwnOnAccent(ColorTheme theme, ColorScheme scheme)
{
    return scheme == ColorScheme::light && (theme == ColorTheme::limeFrost || theme == ColorTheme::candyland);
}

// The parse cache of the override text: the last text and what it gave (GUI thread only).
struct OverrideCache
{
    // Must change together with overrides, because accentOverrides trusts the pair whenever the
    // text matches.
    QString text;
    QHash<QString, ThemeRGB> overrides;
};

// A function-local static is built on first use, so it doesn't depend on the initialisation order
// of other files' globals. Access to it is not locked.
OverrideCache &overrideCache()
{
    static OverrideCache cache;
    return cache;
}

} // namespace

ColorTheme currentColorTheme()
{
    // A missing setting and a stored name that matches no theme both end at the default theme, so
    // callers get a usable theme either way.
    const QString raw = UserDefaults::standard().string(AppearanceKeys::colorTheme).value_or(QStringLiteral("Default"));
    return fromRawValue<ColorTheme>(raw).value_or(ColorTheme::defaultTheme);
}

QString displayName(ColorTheme theme)
{
    switch (theme) {
    case ColorTheme::defaultTheme:
        return QCoreApplication::translate("ColorTheme", "Default");
    case ColorTheme::highContrast:
        return QCoreApplication::translate("ColorTheme", "High Contrast");
    case ColorTheme::colorBlindSafe:
        return QCoreApplication::translate("ColorTheme", "Color Blind Safe");
    case ColorTheme::lowGlare:
        return QCoreApplication::translate("ColorTheme", "Low Glare");
    default:
        // The other themes show their raw value untranslated. That same string is the key in the
        // accent override text, so rewording it would also orphan stored overrides.
        return rawValue(theme);
    }
}

std::array<QColor, 4> previewColors(ColorTheme theme)
{
    // No bounds check: theme must be a real enumerator with a row in previewRows.
    const auto &row = previewRows[int(theme)];
    std::array<QColor, 4> colors;
    for (int i = 0; i < 4; ++i)
        colors[size_t(i)] = ThemeRGB::fromRgb24(row[i]).color();
    return colors;
}

// Gives the theme's own colours for one scheme, or nothing for the default theme or a pair without
// a base row. The optional fields that no table row fills stay as the initial palette has them.
std::optional<ThemePalette> palette(ColorTheme theme, ColorScheme scheme)
{
    if (theme == ColorTheme::defaultTheme)
        return std::nullopt;
    const auto base = std::find_if(std::begin(baseRows), std::end(baseRows),
        [&](const BaseRow &row) { return row.theme == theme && row.scheme == scheme; });
    if (base == std::end(baseRows))
        return std::nullopt;
    // Positional initialisation: these five must keep the order in which ThemePalette declares its
    // members. Since all are the same type, a swap would compile and merely show wrong colours.
    ThemePalette result {
        ThemeRGB::fromRgb24(base->windowBackground),
        ThemeRGB::fromRgb24(base->surface),
        ThemeRGB::fromRgb24(base->controlBackground),
        ThemeRGB::fromRgb24(base->border),
        ThemeRGB::fromRgb24(base->accent),
    };
    if (hasOwnOnAccent(theme, scheme))
        result.onAccent = ThemeRGB { 0, 0, 0 };
    // Translates the scheme into the table's terms; a row applies if its scope equals this or is
    // both. For GitHub in dark, the light row is skipped and the dark one taken.
    const Scope wanted = scheme == ColorScheme::light ? Scope::light : Scope::dark;
    // There is no break, so a later matching row would replace all four values of an earlier one,
    // including with empty ones. The table therefore keeps at most one row for each theme and
    // scheme; don't add a both row beside a light or dark row.
    for (const StatusRow &row : statusRows) {
        if (row.theme != theme || (row.scope != Scope::both && row.scope != wanted))
            continue;
        result.success = rgb(row.success);
        result.warning = rgb(row.warning);
        result.danger = rgb(row.danger);
        result.info = rgb(row.info);
    }
    return result;
}

// Parses entries separated by commas, each a key and a hex colour joined by an equals sign.
// Malformed entries are dropped one by one without spoiling the rest, and if a key occurs twice
// the later valid entry wins. Keys are not checked against the known themes.
QHash<QString, ThemeRGB> accentOverrides(const QString &text)
{
    OverrideCache &cache = overrideCache();
    // The cache holds one text only; a different text replaces it. Comparing the text itself means
    // no one has to invalidate the cache when the setting changes.
    if (text == cache.text)
        return cache.overrides;
    QHash<QString, ThemeRGB> overrides;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first equals sign splits; later ones stay in the colour part and are left to
        // fromHex to judge.
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        QStringList parts;
        if (equals < 0)
            parts = { piece };
        else
            parts = { piece.left(equals), piece.mid(equals + 1) };
        // Removing empty parts lets the single size check reject a missing key, a missing colour
        // and a missing equals sign alike: "key=" shrinks to one part, just as "key" does.
        parts.removeAll(QString());
        if (parts.size() != 2)
            continue;
        if (const auto color = ThemeRGB::fromHex(parts.at(1)))
            overrides.insert(parts.at(0), *color);
    }
    // Stored even when entries were dropped, so a malformed text isn't parsed again on each read.
    cache.text = text;
    cache.overrides = overrides;
    return overrides;
}

// Finds the user's accent for a theme, or nothing if none is stored. The default theme is answered
// before the settings are read, whatever the text holds for it.
std::optional<ThemeRGB> accentOverride(ColorTheme theme)
{
    if (theme == ColorTheme::defaultTheme)
        return std::nullopt;
    const QString text = UserDefaults::standard().string(AppearanceKeys::themeAccentOverrides).value_or(QString());
    const QHash<QString, ThemeRGB> overrides = accentOverrides(text);
    const auto found = overrides.constFind(rawValue(theme));
    if (found == overrides.cend())
        return std::nullopt;
    return *found;
}

// Sets one theme's override, or removes it when color is empty, by rewriting the whole text:
// parse, change one entry, write back. Entries for other keys survive if they parsed, while
// malformed ones disappear with this write.
void setAccentOverride(const std::optional<ThemeRGB> &color, ColorTheme theme)
{
    UserDefaults &defaults = UserDefaults::standard();
    // This is a copy, so the edit below leaves the cache untouched; the cache still matches the
    // old text, and the next read parses the newly written one.
    QHash<QString, ThemeRGB> overrides
        = accentOverrides(defaults.string(AppearanceKeys::themeAccentOverrides).value_or(QString()));
    if (color)
        overrides.insert(rawValue(theme), *color);
    else
        overrides.remove(rawValue(theme));
    QStringList keys = overrides.keys();
    // QHash iterates in no fixed order. Sorting gives the same set of overrides the same text each
    // time, so the stored value changes only when an override does.
    std::sort(keys.begin(), keys.end());
    QStringList entries;
    for (const QString &key : keys)
        entries.append(key + QLatin1Char('=') + overrides.value(key).hexString());
    // With the last override removed, this stores an empty text and leaves the key in place.
    defaults.setString(AppearanceKeys::themeAccentOverrides, entries.join(QLatin1Char(',')));
}

} // namespace tessary
