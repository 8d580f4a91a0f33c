#pragma once

#include "ui/overlays/TooltipPosition.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where a tooltip's panel goes, in global Qt coordinates (top-left origin, y down). The panel includes
// the bubble's transparent 16-point margin; the bubble keeps 8 points from its anchor.
namespace tessary::TooltipPlacement {

inline constexpr double bubbleMargin = 16;
inline constexpr double gap = 8;
inline constexpr double edgeInset = 4;

// The anchor actually used: a large view (over 72 points, or reaching more than 48 beyond the pointer)
// is replaced, on that axis, by a 24-point band around the pointer.
QRectF narrowedAnchor(const QRectF &anchor, const QPointF &pointer);
// The panel's top-left corner; pushed back inside `visibleFrame` (4 from its edge) when given, never
// flipped to the other side.
QPointF origin(const QRectF &anchor, const QPointF &pointer, const QSizeF &panel, TooltipPosition position,
    const std::optional<QRectF> &visibleFrame);

} // namespace tessary::TooltipPlacement
