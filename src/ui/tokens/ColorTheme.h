#pragma once

#include "core/RawValue.h"
#include "ui/tokens/ColorScheme.h"
#include "ui/tokens/ThemePalette.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace tessary {

// The colour themes the user can pick. Stored by raw value under "colorTheme"; `defaultTheme` is the
// plain platform look and the only theme without a palette.
enum class ColorTheme {
    defaultTheme,
    anthropic,
    openai,
    vercel,
    dracula,
    nord,
    github,
    tokyoNight,
    modernMinimal,
    zenLinen,
    bubblegum,
    cyberpunk,
    nature,
    limeFrost,
    candyland,
    kodamaGrove,
    amethystHaze,
    violetBloom,
    highContrast,
    colorBlindSafe,
    lowGlare,
};

constexpr auto rawValueTable(ColorTheme)
{
    using T = ColorTheme;
    return std::to_array<RawValuePair<T>>({
        { T::defaultTheme, "Default" },
        { T::anthropic, "Anthropic" },
        { T::openai, "OpenAI" },
        { T::vercel, "Vercel" },
        { T::dracula, "Dracula" },
        { T::nord, "Nord" },
        { T::github, "GitHub" },
        { T::tokyoNight, "Tokyo Night" },
        { T::modernMinimal, "Modern Minimal" },
        { T::zenLinen, "Zen Linen" },
        { T::bubblegum, "Bubblegum" },
        { T::cyberpunk, "Cyberpunk" },
        { T::nature, "Nature" },
        { T::limeFrost, "Lime Frost" },
        { T::candyland, "Candyland" },
        { T::kodamaGrove, "Kodama Grove" },
        { T::amethystHaze, "Amethyst Haze" },
        { T::violetBloom, "Violet Bloom" },
        { T::highContrast, "High Contrast" },
        { T::colorBlindSafe, "Color Blind Safe" },
        { T::lowGlare, "Low Glare" },
    });
}

// The theme named by "colorTheme"; a missing or unknown value (the match is case-sensitive) is the
// Default theme.
ColorTheme currentColorTheme();

// The name shown in the theme picker; four themes are translated, the rest show their raw value.
QString displayName(ColorTheme theme);
// The four fixed swatches of the theme's card in the appearance settings.
std::array<QColor, 4> previewColors(ColorTheme theme);

// The theme's colours for a scheme, status colours included; nothing for the Default theme.
std::optional<ThemePalette> palette(ColorTheme theme, ColorScheme scheme);

// Parses the "themeAccentOverrides" text (Nord=#5E81AC,Vercel=#000000) into raw value → colour,
// skipping malformed entries. The last text parsed is kept, so an unchanged text is not parsed again.
QHash<QString, ThemeRGB> accentOverrides(const QString &text);
// The stored override of a theme's accent; never one for the Default theme.
std::optional<ThemeRGB> accentOverride(ColorTheme theme);
// Sets (or, with nothing, removes) a theme's override and stores the text with its keys sorted.
void setAccentOverride(const std::optional<ThemeRGB> &color, ColorTheme theme);

} // namespace tessary
