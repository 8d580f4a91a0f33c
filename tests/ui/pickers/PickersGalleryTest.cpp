/*
 * Renders the option, colour and icon pickers into one gallery sheet per colour scheme, and
 * asserts only that the sheet's file exists. Each scene is a stage whose callback fills a window
 * with real widgets. The scenes that open a menu click the button, store its menu in the shared
 * pointer open, and may then send a key or set search text; the closeOpen callback given to those
 * stages dismisses whatever open points at. How the pickers look is not compared with anything, so
 * a visual change passes here.
 */
#include "ui/UiTestEnvironment.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/menus/MenuGallery.h"
#include "ui/pickers/ColorPickerButton.h"
#include "ui/pickers/FloatingMenuPicker.h"
#include "ui/pickers/IconGlyph.h"
#include "ui/pickers/IconPickerButton.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// Initialising this constant runs the registration during static initialisation, ahead of the
// tests below. Nothing reads the value afterwards; the call is what counts.
const bool environment = registerUiEnvironment();

// Builds the four options anew for each caller, so a detail added for one scene cannot turn up in
// another. The green entry has an empty symbol and carries a colour instead, which puts both kinds
// of row into one list.
QList<PickerOption> editors(bool withDetails)
{
    QList<PickerOption> options {
        { QStringLiteral("vscode"), QStringLiteral("Visual Studio Code"),
            QStringLiteral("chevron.left.forwardslash.chevron.right"), {}, {}, {} },
        { QStringLiteral("zed"), QStringLiteral("Zed"), QStringLiteral("bolt.fill"), {}, {}, {} },
        { QStringLiteral("sublime"), QStringLiteral("Sublime Text"), QStringLiteral("doc"), {}, {}, {} },
        { QStringLiteral("green"), QStringLiteral("Green group"), {}, QColor(52, 199, 89), {}, {} },
    };
    // Only the first option gets a detail, so the same menu holds options with and without one.
    // Its three values include a zero next to 0.6 and 0.85.
    if (withDetails) {
        options[0].detail
            = PickerOptionDetail { QStringLiteral("Visual Studio Code"), QStringLiteral("Extensions for everything"),
                  { { QStringLiteral("Speed"), 0.6, QColor(52, 199, 89) },
                      { QStringLiteral("Memory"), 0.85, QColor(255, 149, 0) },
                      { QStringLiteral("Cost"), 0, QColor(255, 59, 48) } } };
    }
    return options;
}

// Delivers a key press straight to the given window and returns once it has been handled; no
// release follows. An arrow key needs no text, while a typed letter needs both its key code and
// its character, as in Key_S with "s".
void sendKey(QWidget *window, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, {}, text);
    QApplication::sendEvent(window, &press);
}

using PickersGalleryTest = UiTest;

TEST_F(PickersGalleryTest, WritesLightAndDarkSheets)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        // The scheme is set before this pass builds its widgets, and its suffix goes into the
        // sheet's name to keep the two passes apart.
        useScheme(scheme);
        GallerySheet sheet(QStringLiteral("pickers"), QStringLiteral("pickers-") + schemeSuffix(scheme));
        // Shared by reference with the scenes that open a menu. QPointer turns null by itself when
        // the menu is deleted, so closeOpen does nothing for a menu that is already gone.
        QPointer<FloatingMenu> open;
        const auto closeOpen = [&] {
            if (open)
                open->setPresented(false);
        };
        sheet.add(QStringLiteral("picker rows"), { stage(QSize(520, 120), [](QWidget *window) {
            auto *layout = new QVBoxLayout(window);
            // The layout makes the window the parent of these pickers, so the window deletes them.
            layout->addWidget(new FloatingMenuPicker(
                QStringLiteral("Editor"), std::nullopt, editors(false), QStringLiteral("vscode")));
            layout->addWidget(new FloatingMenuPicker(
                QStringLiteral("Group"), QStringLiteral("Colour"), editors(false), QStringLiteral("green")));
            auto *disabled = new FloatingMenuPicker(
                QStringLiteral("Disabled"), std::nullopt, editors(false), QStringLiteral("zed"));
            disabled->setEnabled(false);
            layout->addWidget(disabled);
        }) });
        sheet.add(QStringLiteral("picker menu, keys on row 1"),
            { stage(
                QSize(560, 260),
                [&](QWidget *window) {
                    auto *picker = new FloatingMenuPicker(
                        QString(), std::nullopt, editors(true), QStringLiteral("zed"), 12, window);
                    // No layout manages this picker, so the scene has to place, size and show it
                    // before clicking.
                    picker->move(20, 20);
                    picker->resize(picker->sizeHint());
                    picker->show();
                    picker->trigger()->click();
                    open = picker->menu();
                    sendKey(window, Qt::Key_Down);
                },
                closeOpen) });
        sheet.add(QStringLiteral("picker menu, typed \"s\""),
            { stage(
                QSize(560, 200),
                [&](QWidget *window) {
                    auto *picker = new FloatingMenuPicker(
                        QString(), std::nullopt, editors(false), QStringLiteral("zed"), 12, window);
                    picker->move(20, 20);
                    picker->resize(picker->sizeHint());
                    picker->show();
                    picker->trigger()->click();
                    open = picker->menu();
                    // Visual Studio Code and Sublime Text contain an s, Zed and Green group do
                    // not, so this letter splits the list in two.
                    sendKey(window, Qt::Key_S, QStringLiteral("s"));
                },
                closeOpen) });
        sheet.add(QStringLiteral("picker menu, no matches"),
            { stage(
                QSize(560, 200),
                [&](QWidget *window) {
                    auto *picker = new FloatingMenuPicker(
                        QString(), std::nullopt, editors(false), QStringLiteral("zed"), 12, window);
                    picker->move(20, 20);
                    picker->resize(picker->sizeHint());
                    picker->show();
                    picker->trigger()->click();
                    open = picker->menu();
                    // No id, title or symbol name in editors contains a q, so nothing is left to
                    // match.
                    sendKey(window, Qt::Key_Q, QStringLiteral("q"));
                },
                closeOpen) });
        sheet.add(QStringLiteral("colour picker with default"),
            { stage(
                QSize(420, 380),
                [&](QWidget *window) {
                    auto *button = new ColorPickerButton(
                        { 0.92, 0.26, 0.42 }, false, ColorPickerDefault::systemAccent(), window);
                    button->move(180, 16);
                    button->show();
                    button->click();
                    open = button->popoverMenu();
                },
                closeOpen) });
        sheet.add(QStringLiteral("colour picker, near-black preset"),
            { stage(
                QSize(420, 380),
                [&](QWidget *window) {
                    // On a scale of 0 to 1, 0.15 is about 38 of 255, which is close to black.
                    auto *button = new ColorPickerButton(
                        { 0.15, 0.15, 0.15 }, std::nullopt, ColorPickerDefault::systemAccent(), window);
                    button->move(180, 16);
                    button->show();
                    button->click();
                    open = button->popoverMenu();
                },
                closeOpen) });
        sheet.add(QStringLiteral("icon picker with colour"),
            { stage(
                QSize(560, 500),
                [&](QWidget *window) {
                    auto *button = new IconPickerButton(QStringLiteral("folder"), { 0.2, 0.78, 0.35 }, true, window);
                    button->move(20, 16);
                    button->show();
                    button->click();
                    open = button->pickerMenu();
                },
                closeOpen) });
        sheet.add(QStringLiteral("icon picker, search \"git\""),
            { stage(
                QSize(560, 460),
                [&](QWidget *window) {
                    auto *button = new IconPickerButton(QStringLiteral("icon-git-branch"), window);
                    button->move(20, 16);
                    button->show();
                    button->click();
                    open = button->pickerMenu();
                    // The text goes into the search field directly, without key events, once the
                    // click has opened the picker.
                    button->picker()->searchField()->setText(QStringLiteral("git"));
                },
                closeOpen) });
        sheet.add(QStringLiteral("icon picker, nothing found"),
            { stage(
                QSize(560, 460),
                [&](QWidget *window) {
                    auto *button = new IconPickerButton(QStringLiteral("hammer"), window);
                    button->move(20, 16);
                    button->show();
                    button->click();
                    open = button->pickerMenu();
                    // The caption expects an empty result although artwork names such as
                    // icon-git-branch begin with this very text, so the prefix must not count as a
                    // match.
                    button->picker()->searchField()->setText(QStringLiteral("icon"));
                },
                closeOpen) });
        sheet.add(QStringLiteral("glyphs: dot, symbol, artwork"), { stage(QSize(300, 60), [](QWidget *window) {
            auto *layout = new QHBoxLayout(window);
            for (const char *name : { "status-dot", "building.2", "icon-laravel", "icon-git-arrow-up", "icon-js" })
                layout->addWidget(new IconGlyph(QString::fromLatin1(name), QColor(52, 120, 246), 20));
        }) });
        // Each row added above holds a single stage, which is why one column heading is enough.
        const QString path = sheet.write({ QStringLiteral("scene") });
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    }
}

} // namespace
