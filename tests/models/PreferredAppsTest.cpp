/*
 * Checks the enums for the preferred database, editor and terminal app, and the lookups that hang
 * on them. Raw text goes in through fromRawValue, which yields an enumerator or nothing; from an
 * enumerator, free functions such as iconName and bundleIdentifier give the texts for that app.
 * The expected texts are spelled out in full, so a changed entry shows up here.
 */
#include "models/PreferredDatabase.h"
#include "models/PreferredEditor.h"
#include "models/PreferredTerminal.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(PreferredApps, RawValuesAreExactWholeCaseSensitiveStrings)
{
    EXPECT_EQ(fromRawValue<PreferredDatabase>(QStringLiteral("MySQL Workbench")), PreferredDatabase::mysqlWorkbench);
    // Case counts: the lower-cased text finds nothing instead of falling back to a default.
    EXPECT_EQ(fromRawValue<PreferredDatabase>(QStringLiteral("tableplus")), std::nullopt);
    EXPECT_EQ(fromRawValue<PreferredDatabase>(QString()), std::nullopt);
    EXPECT_EQ(fromRawValue<PreferredEditor>(QStringLiteral("Visual Studio Code")), PreferredEditor::vscode);
    EXPECT_EQ(fromRawValue<PreferredEditor>(QStringLiteral("VS Code")), std::nullopt); // short names are not raw values
    EXPECT_EQ(fromRawValue<PreferredTerminal>(QStringLiteral("Terminal")), PreferredTerminal::terminal);
    EXPECT_EQ(fromRawValue<PreferredTerminal>(QStringLiteral("terminal")), std::nullopt);

    // Appending a database breaks both the count and the last entry, so these two checks change
    // together.
    EXPECT_EQ(allCases<PreferredDatabase>().size(), 8);
    EXPECT_EQ(allCases<PreferredDatabase>().last(), PreferredDatabase::beekeeper);
    // QList equality includes order, so moving an editor within allCases fails here too.
    EXPECT_EQ(allCases<PreferredEditor>(),
        (QList<PreferredEditor> { PreferredEditor::vscode, PreferredEditor::cursor, PreferredEditor::zed,
            PreferredEditor::phpstorm, PreferredEditor::sublime, PreferredEditor::xcode, PreferredEditor::terminal }));
    EXPECT_EQ(rawValue(PreferredTerminal::iterm), QStringLiteral("iTerm"));
    EXPECT_EQ(rawValue(PreferredDatabase::pgadmin), QStringLiteral("pgAdmin"));
}

TEST(PreferredApps, DescriptiveColumns)
{
    EXPECT_EQ(shortName(PreferredEditor::vscode), QStringLiteral("VS Code"));
    // VS Code is the one editor whose short name differs from its raw value.
    for (PreferredEditor editor : allCases<PreferredEditor>()) {
        if (editor != PreferredEditor::vscode) {
            EXPECT_EQ(shortName(editor), rawValue(editor));
        }
    }
    // The terminal entry has no icon name, so callers must handle an empty optional; it does have
    // a system symbol.
    EXPECT_EQ(iconName(PreferredEditor::terminal), std::nullopt);
    EXPECT_EQ(iconName(PreferredEditor::sublime), QStringLiteral("icon-sublime-text"));
    EXPECT_EQ(systemSymbol(PreferredEditor::terminal), QStringLiteral("terminal"));
    EXPECT_EQ(bundleIdentifier(PreferredEditor::cursor), QStringLiteral("com.todesktop.230313mzl4w4u92"));

    // One app can carry several bundle identifiers, and their order is part of the check.
    EXPECT_EQ(bundleIdentifiers(PreferredDatabase::tableplus),
        (QStringList { QStringLiteral("com.tinyapp.TablePlus"), QStringLiteral("com.tinyapp.TablePlus-setapp") }));
    EXPECT_EQ(iconName(PreferredDatabase::mysqlWorkbench), QStringLiteral("icon-mysql-workbench"));
    EXPECT_EQ(applicationPath(PreferredDatabase::pgadmin), QStringLiteral("/Applications/pgAdmin 4.app"));
    for (PreferredDatabase database : allCases<PreferredDatabase>())
        EXPECT_FALSE(bundleIdentifiers(database).isEmpty());

    EXPECT_EQ(bundleIdentifier(PreferredTerminal::ghostty), QStringLiteral("com.mitchellh.ghostty"));
    EXPECT_EQ(
        applicationPath(PreferredTerminal::terminal), QStringLiteral("/System/Applications/Utilities/Terminal.app"));
    EXPECT_EQ(iconName(PreferredTerminal::kitty), QStringLiteral("icon-kitty"));
}
