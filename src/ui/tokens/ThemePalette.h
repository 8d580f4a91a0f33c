#pragma once

#include "ui/tokens/ThemeRGB.h"

#include <optional>

namespace tessary {

// One colour theme's colours for one colour scheme.
struct ThemePalette
{
    ThemeRGB windowBackground;
    ThemeRGB surface;
    // Text-entry fields, input wells, popup menus and the terminal.
    ThemeRGB controlBackground;
    ThemeRGB border;
    ThemeRGB accent;
    // The foreground on the accent; absent means the accent's lightness decides.
    std::optional<ThemeRGB> onAccent;
    // The theme's own status colours; absent means the built-in ones (StatusTones).
    std::optional<ThemeRGB> success;
    std::optional<ThemeRGB> warning;
    std::optional<ThemeRGB> danger;
    std::optional<ThemeRGB> info;

    friend bool operator==(const ThemePalette &, const ThemePalette &) = default;
};

} // namespace tessary
