#pragma once

#include "core/RawValue.h"

#include <QString>

#include <optional>

namespace tessary {

// The code editors the user can prefer, globally (user default "preferredEditor", default
// "Visual Studio Code") and per project. The raw value is the display name and the stored text.
enum class PreferredEditor { vscode, cursor, zed, phpstorm, sublime, xcode, terminal };

constexpr auto rawValueTable(PreferredEditor)
{
    using P = PreferredEditor;
    return std::to_array<RawValuePair<P>>(
        { { P::vscode, "Visual Studio Code" }, { P::cursor, "Cursor" }, { P::zed, "Zed" }, { P::phpstorm, "PhpStorm" },
            { P::sublime, "Sublime Text" }, { P::xcode, "Xcode" }, { P::terminal, "Terminal" } });
}

// The name inside compact labels ("Open in VS Code"); differs from the raw value only for vscode.
QString shortName(PreferredEditor editor);
// The icon asset; none for terminal, whose views show the system symbol instead.
std::optional<QString> iconName(PreferredEditor editor);
QString systemSymbol(PreferredEditor editor);
QString bundleIdentifier(PreferredEditor editor);

} // namespace tessary
