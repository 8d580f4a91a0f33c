/*
 * Draws menus in several states and writes one picture sheet for the light scheme and one for the
 * dark, to be judged by eye; the test body itself checks just that each sheet's file exists. For a
 * scene, stage shows a window, runs the first callback to open a menu, grabs the window and then
 * runs the second callback to close the menu. The popup service is shared, so each popup scene
 * dismisses its menu before the next one opens.
 */
#include "MenuGallery.h"
#include "MenuTestSupport.h"

#include "ui/menus/FloatingMenu.h"
#include "ui/menus/PopupMenuNavigator.h"
#include "ui/menus/QuickActionFlyoutRow.h"
#include "ui/menus/QuickActionMenuItem.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/FocusVisibilityService.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::test;

namespace {

const bool environment = registerMenuEnvironment();

// Rows can be created without a parent: adding them to the layout makes them children of the
// content, which is itself handed back without a parent.
QWidget *column(const QList<QWidget *> &rows)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    for (QWidget *row : rows)
        layout->addWidget(row);
    return content;
}

QuickActionMenuItem *item(const QString &title, const QString &icon, bool destructive = false)
{
    QuickActionMenuItem::Options options;
    options.iconName = icon;
    options.isDestructive = destructive;
    return new QuickActionMenuItem(title, options, [] {});
}

QWidget *projectMenu()
{
    // The destructive row has to stay last, because the pointer scene hovers over the last item it
    // finds.
    return column({ item(QStringLiteral("Open in Editor"), QStringLiteral("chevron.left.forwardslash.chevron.right")),
        item(QStringLiteral("Open in Terminal"), QStringLiteral("terminal")),
        item(QStringLiteral("Reveal in File Manager"), QStringLiteral("folder")),
        new QuickActionMenuItem(QStringLiteral("No icon at all"), {}, [] {}),
        item(QStringLiteral("Delete Project…"), QStringLiteral("trash"), true) });
}

// Sends the enter event straight to the widget, so the real pointer does not have to move.
void hover(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

// Given to stage as the callback that runs after the grab, when the menu is already in the
// picture.
void closeAll()
{
    PopupMenuService::shared().dismiss();
}

using MenusGalleryTest = UiTest;

TEST_F(MenusGalleryTest, WritesLightAndDarkSheets)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        // Comes before the scenes because stage reads the window background from the theme as it
        // builds each window.
        useScheme(scheme);
        GallerySheet sheet(QStringLiteral("menus"), QStringLiteral("menus-") + schemeSuffix(scheme));
        const QSize size(520, 300);
        sheet.add(QStringLiteral("context menu, keys on row 2"),
            { stage(
                size,
                [](QWidget *window) {
                    PopupMenuService::shared().show(
                        window->mapToGlobal(QPoint(30, 20)), [](PopupMenuNavigator *) { return projectMenu(); }, true);
                    // The keys below go straight to the navigator, not through the window, so the
                    // rings are switched on by hand.
                    FocusVisibilityService::shared().setShowsFocusRings(true);
                    PopupMenuNavigator *navigator = PopupMenuService::shared().navigator();
                    // No row has focus at first, so it takes two presses to reach row 2, the one
                    // named in the caption.
                    navigator->handleKey(Qt::Key_Down, {});
                    navigator->handleKey(Qt::Key_Down, {});
                },
                closeAll) });
        sheet.add(QStringLiteral("pointer on the destructive row"),
            { stage(
                size,
                [](QWidget *window) {
                    PopupMenuService::shared().show(
                        window->mapToGlobal(QPoint(30, 20)), [](PopupMenuNavigator *) { return projectMenu(); });
                    // Lets the panel finish its pending layout before hover takes the centre of a
                    // row.
                    QApplication::processEvents();
                    hover(PopupMenuService::shared().panel()->findChildren<QuickActionMenuItem *>().last());
                },
                closeAll) });
        sheet.add(QStringLiteral("flyout with its submenu"),
            { stage(
                size,
                [](QWidget *window) {
                    PopupMenuService::shared().show(
                        window->mapToGlobal(QPoint(30, 20)),
                        [](PopupMenuNavigator *) {
                            // The submenu's rows are made inside the callback, so none exist until
                            // the flyout asks for them.
                            auto *composer = new QuickActionFlyoutRow(
                                QStringLiteral("Composer"), QStringLiteral("shippingbox"), false, [] {
                                    return QList<QWidget *> { item(QStringLiteral("Install"),
                                                                  QStringLiteral("arrow.down")),
                                        item(QStringLiteral("Update"), QStringLiteral("arrow.clockwise")) };
                                });
                            // The empty list gives a flyout row with nothing to open.
                            auto *npm = new QuickActionFlyoutRow(QStringLiteral("npm"), QStringLiteral("cube.box"),
                                false, [] { return QList<QWidget *> {}; });
                            return column(
                                { item(QStringLiteral("Select All"), QStringLiteral("checkmark")), composer, npm });
                        },
                        true);
                    PopupMenuNavigator *navigator = PopupMenuService::shared().navigator();
                    FocusVisibilityService::shared().setShowsFocusRings(true);
                    // The first press lands on Select All and the second on Composer, whose
                    // submenu Right then opens; another row order would give another picture.
                    navigator->handleKey(Qt::Key_Down, {});
                    navigator->handleKey(Qt::Key_Down, {});
                    navigator->handleKey(Qt::Key_Right, {});
                },
                closeAll) });
        // Set in the first callback and used in the second, so it lives outside both. As a
        // QPointer it turns null if the menu is deleted in between.
        QPointer<FloatingMenu> longMenu;
        sheet.add(QStringLiteral("floating menu that scrolls"),
            { stage(
                QSize(520, 540),
                [&](QWidget *window) {
                    auto *button = new StyledButton(QStringLiteral("Thirty rows"), SecondaryButtonStyle(true), window);
                    button->move(30, 20);
                    // A child added to a window that is already visible stays hidden until it is
                    // shown.
                    button->show();
                    FloatingMenu::Options options;
                    options.menuGap = 8;
                    longMenu = new FloatingMenu(
                        button,
                        [] {
                            QList<QWidget *> rows;
                            for (int i = 1; i <= 30; ++i)
                                rows.append(item(QStringLiteral("Row %1").arg(i), QStringLiteral("doc")));
                            return column(rows);
                        },
                        options);
                    longMenu->setPresented(true);
                },
                [&] {
                    if (longMenu)
                        longMenu->setPresented(false);
                }) });
        const QString path = sheet.write({ QStringLiteral("scene") });
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    }
}

} // namespace
