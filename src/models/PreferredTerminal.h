#pragma once

#include "core/RawValue.h"

#include <QString>

namespace tessary {

// The terminal applications the user can prefer (user default "preferredTerminal", default
// "Terminal"). The raw value is the display name and the stored text.
enum class PreferredTerminal { terminal, iterm, warp, kitty, alacritty, ghostty };

constexpr auto rawValueTable(PreferredTerminal)
{
    using P = PreferredTerminal;
    return std::to_array<RawValuePair<P>>({ { P::terminal, "Terminal" }, { P::iterm, "iTerm" }, { P::warp, "Warp" },
        { P::kitty, "Kitty" }, { P::alacritty, "Alacritty" }, { P::ghostty, "Ghostty" } });
}

QString iconName(PreferredTerminal terminal);
// Looked up first when a folder is opened in the terminal; the application path comes second.
QString bundleIdentifier(PreferredTerminal terminal);
// The macOS bundle location, kept as the record of the design; on Linux the identifier is looked up.
QString applicationPath(PreferredTerminal terminal);

} // namespace tessary
