/*
 * Works out where a menu goes in two steps: chooseSide compares the room above and below the
 * anchor, and panelFrame turns the chosen side into a rectangle for the panel, including the
 * margin around its visible surface.
 */
#include "ui/menus/FloatingMenuPlacement.h"

#include <algorithm>
#include <cmath>

namespace tessary::FloatingMenuPlacement {

SideChoice chooseSide(
    const QRect &anchor, const QRect &screenArea, FloatingMenuYPosition requested, qreal menuGap, qreal contentHeight)
{
    // Adds the height because QRect::bottom() is one pixel less.
    const qreal anchorBottom = anchor.y() + anchor.height();
    const qreal screenBottom = screenArea.y() + screenArea.height();
    const qreal below = screenBottom - anchorBottom - menuGap - screenEdgeRoom;
    const qreal above = anchor.y() - menuGap - screenArea.y() - screenEdgeRoom;
    const qreal needed = std::min(maximumMenuHeight, contentHeight);
    FloatingMenuYPosition side = requested;
    // The requested side is kept if the menu fits there or the other side has no more room. With
    // 90 below, 150 above and 120 needed, a request for below becomes above.
    if (requested == FloatingMenuYPosition::above)
        side = (above >= needed || above >= below) ? FloatingMenuYPosition::above : FloatingMenuYPosition::below;
    else if (below >= needed)
        side = FloatingMenuYPosition::below;
    else
        side = below < above ? FloatingMenuYPosition::above : FloatingMenuYPosition::below;
    const qreal room = side == FloatingMenuYPosition::above ? above : below;
    return { side, std::clamp(room, minimumMenuHeight, maximumMenuHeight) };
}

QRect Placement::panelFrame(const QSize &panelSize) const
{
    const qreal w = panelSize.width();
    const qreal h = panelSize.height();
    qreal y = 0;
    // Taking off the margin puts the visible surface, not the panel's edge, at the gap.
    if (effectiveYPosition == FloatingMenuYPosition::below)
        y = anchor.y() + anchor.height() + menuGap - margin;
    else
        y = anchor.y() - menuGap + margin - h;
    qreal x = 0;
    switch (xPosition) {
    case FloatingMenuXPosition::leading:
        x = anchor.x() - margin;
        break;
    case FloatingMenuXPosition::center:
        x = anchor.x() + anchor.width() * 0.5 - w * 0.5;
        break;
    case FloatingMenuXPosition::trailing:
        x = anchor.x() + anchor.width() - w + margin;
        break;
    case FloatingMenuXPosition::afterTrailing:
        x = anchor.x() + anchor.width() - margin;
        break;
    }
    x += xOffset;
    if (!screenArea.isEmpty()) {
        const qreal left = screenArea.x();
        const qreal right = screenArea.x() + screenArea.width();
        // The limits apply to the visible surface, so the margin may extend past the screen.
        if (left > x + margin)
            x = left - margin;
        else if (x + margin + (w - 2 * margin) > right)
            x = right - (w - 2 * margin) - margin;
    }
    return QRect(int(std::lround(x)), int(std::lround(y - yOffset)), panelSize.width(), panelSize.height());
}

} // namespace tessary::FloatingMenuPlacement
