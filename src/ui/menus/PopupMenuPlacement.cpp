/*
 * Turns a requested global point and a panel size into a menu's final rectangle. The caller looks
 * up the available area for the point, then passes it to place(), which offsets the panel by its
 * shadow margin and pushes it back inside that area. Without an area the panel stays where the
 * point puts it.
 */
#include "ui/menus/PopupMenuPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessary::PopupMenuPlacement {

QRect panelRect(const QPoint &point, const QSize &panelSize, int shadowPadding)
{
    return QRect(point - QPoint(shadowPadding, shadowPadding), panelSize);
}

QRect clampToScreen(const QRect &panel, const QRect &area)
{
    // Edges are computed as x + width because QRect::right() is one less. In an area from 0 to
    // 1920, a panel 300 wide at 1800 would end at 2100, so x becomes 1620.
    int x = panel.x();
    const int areaRight = area.x() + area.width();
    if (x + panel.width() > areaRight)
        x = areaRight - panel.width();
    if (x < area.x())
        x = area.x();
    int y = panel.y();
    const int areaBottom = area.y() + area.height();
    if (y + panel.height() > areaBottom)
        y = areaBottom - panel.height();
    if (y < area.y())
        y = area.y();
    return QRect(QPoint(x, y), panel.size());
}

std::optional<QRect> screenAreaFor(
    const QPoint &point, const QList<QRect> &screens, const QList<QRect> &areas, std::optional<QRect> primaryArea)
{
    // The two lists are matched by index, so the shorter one bounds the loop.
    for (qsizetype i = 0; i < screens.size() && i < areas.size(); ++i) {
        if (screens.at(i).contains(point))
            return areas.at(i);
    }
    return primaryArea;
}

std::optional<QRect> screenAreaFor(const QPoint &point)
{
    QList<QRect> screens;
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens()) {
        screens.append(screen->geometry());
        areas.append(screen->availableGeometry());
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    return screenAreaFor(
        point, screens, areas, primary ? std::optional<QRect>(primary->availableGeometry()) : std::nullopt);
}

QRect place(const QPoint &point, const QSize &panelSize, int shadowPadding, std::optional<QRect> availableArea)
{
    const QRect panel = panelRect(point, panelSize, shadowPadding);
    return availableArea ? clampToScreen(panel, *availableArea) : panel;
}

} // namespace tessary::PopupMenuPlacement
