/*
 * Maps each preferred terminal to its icon asset, bundle identifier and macOS bundle path. The
 * three lookups share no state, and a terminal added to the enum needs a case in each of them.
 */
#include "models/PreferredTerminal.h"

namespace tessary {

QString iconName(PreferredTerminal terminal)
{
    switch (terminal) {
    case PreferredTerminal::terminal:
        return QStringLiteral("icon-terminal");
    case PreferredTerminal::iterm:
        return QStringLiteral("icon-iterm");
    case PreferredTerminal::warp:
        return QStringLiteral("icon-warp");
    case PreferredTerminal::kitty:
        return QStringLiteral("icon-kitty");
    case PreferredTerminal::alacritty:
        return QStringLiteral("icon-alacritty");
    case PreferredTerminal::ghostty:
        return QStringLiteral("icon-ghostty");
    }
    // Reached only by a value outside the enum, since every enumerator returns above; the result
    // is then a null string.
    return {};
}

// The identifier cannot be derived from the display name: "iTerm" has an identifier ending in
// "iterm2", and warp's ends in "Warp-Stable". The one for terminal equals that of
// PreferredEditor::terminal, so both preferences lead to the same application.
QString bundleIdentifier(PreferredTerminal terminal)
{
    switch (terminal) {
    case PreferredTerminal::terminal:
        return QStringLiteral("com.apple.Terminal");
    case PreferredTerminal::iterm:
        return QStringLiteral("com.googlecode.iterm2");
    case PreferredTerminal::warp:
        return QStringLiteral("dev.warp.Warp-Stable");
    case PreferredTerminal::kitty:
        return QStringLiteral("net.kovidgoyal.kitty");
    case PreferredTerminal::alacritty:
        return QStringLiteral("org.alacritty");
    case PreferredTerminal::ghostty:
        return QStringLiteral("com.mitchellh.ghostty");
    }
    return {};
}

QString applicationPath(PreferredTerminal terminal)
{
    switch (terminal) {
    case PreferredTerminal::terminal:
        // This one lies in the system's own folder, unlike the others under /Applications, so a
        // common prefix would not work.
        return QStringLiteral("/System/Applications/Utilities/Terminal.app");
    case PreferredTerminal::iterm:
        return QStringLiteral("/Applications/iTerm.app");
    case PreferredTerminal::warp:
        return QStringLiteral("/Applications/Warp.app");
    case PreferredTerminal::kitty:
        // The bundle name is lowercase although the display name is "Kitty".
        return QStringLiteral("/Applications/kitty.app");
    case PreferredTerminal::alacritty:
        return QStringLiteral("/Applications/Alacritty.app");
    case PreferredTerminal::ghostty:
        return QStringLiteral("/Applications/Ghostty.app");
    }
    return {};
}

} // namespace tessary
