/*
 * Works out a panel's corner in three steps: shrink a large anchor to a band near the pointer,
 * place the panel on the requested side, then push it back into the visible frame. Sizes include
 * the transparent margin, so the gap formulas add or subtract it to space the visible bubble.
 */
#include "ui/overlays/TooltipPlacement.h"

#include <algorithm>

namespace tessary::TooltipPlacement {

QRectF narrowedAnchor(const QRectF &anchor, const QPointF &pointer)
{
    QRectF result = anchor;
    // The two axes are judged separately: a row 400 wide and 30 high under the pointer keeps its
    // height but is cut to 24 points of width.
    if (anchor.height() > 72 || anchor.top() < pointer.y() - 48 || anchor.bottom() > pointer.y() + 48) {
        result.setTop(pointer.y() - 12);
        result.setHeight(24);
    }
    if (result.width() > 72 || result.right() > pointer.x() + 48 || result.left() < pointer.x() - 48) {
        result.setLeft(pointer.x() - 12);
        result.setWidth(24);
    }
    return result;
}

QPointF origin(const QRectF &anchor, const QPointF &pointer, const QSizeF &panel, TooltipPosition position,
    const std::optional<QRectF> &visibleFrame)
{
    const QRectF r = narrowedAnchor(anchor, pointer);
    const double ax = std::min(std::max(r.center().x(), pointer.x() - 48), pointer.x() + 48);
    const double ay = std::min(std::max(r.center().y(), pointer.y() - 48), pointer.y() + 48);
    const double w = panel.width();
    const double h = panel.height();
    double x = 0;
    double y = 0;
    switch (position) {
    case TooltipPosition::above: {
        // The anchor's top, but no lower than the pointer and no more than 24 above it.
        const double line = std::max(pointer.y() - 24, std::min(r.top(), pointer.y()));
        x = ax - w / 2;
        // With the line at 100 and a panel 60 high, y is 48; the panel ends at 108 and its bubble
        // at 92, 8 above the line.
        y = line - gap + bubbleMargin - h;
        break;
    }
    case TooltipPosition::below: {
        const double line = std::min(pointer.y() + 24, std::max(r.bottom(), pointer.y()));
        x = ax - w / 2;
        y = line + gap - bubbleMargin;
        break;
    }
    case TooltipPosition::leading: {
        const double line = std::min(pointer.x(), std::max(r.left(), pointer.x() - 24));
        x = line - w - gap + bubbleMargin;
        y = ay - h / 2;
        break;
    }
    case TooltipPosition::trailing: {
        const double line = std::min(pointer.x() + 24, std::max(r.right(), pointer.x()));
        x = line + gap - bubbleMargin;
        y = ay - h / 2;
        break;
    }
    }
    if (visibleFrame) {
        const QRectF &v = *visibleFrame;
        // Moves the panel only when it crosses an edge, so one that already fits may sit closer
        // than the inset.
        if (v.left() > x)
            x = v.left() + edgeInset;
        else if (x + w > v.right())
            x = v.right() - w - edgeInset;
        if (v.top() > y)
            y = v.top() + edgeInset;
        else if (y + h > v.bottom())
            y = v.bottom() - h - edgeInset;
    }
    return { x, y };
}

} // namespace tessary::TooltipPlacement
