/*
 * Maps each preferred editor to its compact label, icon asset, system symbol and bundle
 * identifier. These are independent lookups, so a new editor needs an entry in each switch, while
 * its compact label comes from the raw value table by itself.
 */
#include "models/PreferredEditor.h"

namespace tessary {

// The result is for display: "VS Code" is not a raw value, so storing it would not match the entry
// "Visual Studio Code" in the table.
QString shortName(PreferredEditor editor)
{
    return editor == PreferredEditor::vscode ? QStringLiteral("VS Code") : rawValue(editor);
}

// Callers must test the result before using it, because terminal has no asset.
std::optional<QString> iconName(PreferredEditor editor)
{
    switch (editor) {
    case PreferredEditor::vscode:
        return QStringLiteral("icon-vscode");
    case PreferredEditor::cursor:
        return QStringLiteral("icon-cursor");
    case PreferredEditor::zed:
        return QStringLiteral("icon-zed");
    case PreferredEditor::phpstorm:
        return QStringLiteral("icon-phpstorm");
    case PreferredEditor::sublime:
        return QStringLiteral("icon-sublime-text");
    case PreferredEditor::xcode:
        return QStringLiteral("icon-xcode");
    // Listed although the final return gives the same result, so that the switch covers every
    // enumerator.
    case PreferredEditor::terminal:
        return std::nullopt;
    }
    return std::nullopt;
}

// Gives every editor a symbol, terminal included. A symbol does not identify its editor, as
// phpstorm and xcode share "hammer".
QString systemSymbol(PreferredEditor editor)
{
    switch (editor) {
    case PreferredEditor::vscode:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case PreferredEditor::cursor:
        return QStringLiteral("cursorarrow.rays");
    case PreferredEditor::zed:
        return QStringLiteral("bolt");
    case PreferredEditor::phpstorm:
        return QStringLiteral("hammer");
    case PreferredEditor::sublime:
        return QStringLiteral("text.alignleft");
    case PreferredEditor::xcode:
        return QStringLiteral("hammer");
    case PreferredEditor::terminal:
        return QStringLiteral("terminal");
    }
    return {};
}

// Identifiers are matched as whole texts and need not contain the editor's name, as cursor shows,
// so they cannot be built from the raw value.
QString bundleIdentifier(PreferredEditor editor)
{
    switch (editor) {
    case PreferredEditor::vscode:
        return QStringLiteral("com.microsoft.VSCode");
    case PreferredEditor::cursor:
        return QStringLiteral("com.todesktop.230313mzl4w4u92");
    case PreferredEditor::zed:
        return QStringLiteral("dev.zed.Zed");
    case PreferredEditor::phpstorm:
        return QStringLiteral("com.jetbrains.PhpStorm");
    case PreferredEditor::sublime:
        return QStringLiteral("com.sublimetext.4");
    case PreferredEditor::xcode:
        return QStringLiteral("com.apple.dt.Xcode");
    case PreferredEditor::terminal:
        return QStringLiteral("com.apple.Terminal");
    }
    return {};
}

} // namespace tessary
