#pragma once

#include "services/toasts/Toast.h"
#include "ui/tokens/ColorScheme.h"
#include "ui/tokens/DynamicColor.h"

#include <QColor>
#include <QMargins>
#include <QRectF>

class QPainter;

// The look every toast card shares: its shape, fill, hairline and shadow, and the colours its
// pieces take from the style. The stack draws tucked cards with the same chrome.
namespace tessary::ToastCardChrome {

enum class Shape { capsule, issue, progress };

Shape shapeFor(const ToastStyle &style);
// The corner radius of a shape of this height (a capsule is fully round).
qreal cornerRadius(Shape shape, bool expanded, qreal height);
// Room around the card's face for its shadow: the card widget is this much larger than what it draws.
QMargins shadowMargins();

// The face, hairline and shadow of a card whose face fills `face`.
void paint(QPainter &painter, const QRectF &face, qreal radius, ColorScheme scheme);

// The card's face: white, or a dark grey.
QColor faceColor(ColorScheme scheme);

// The colour a style draws its mark and glyph in: the accent for running work, else the status mark.
DynamicColor tint(const ToastStyle &style);
// The track of progress bars and rings.
QColor trackColor(ColorScheme scheme);
// A pending detail row's dot.
QColor pendingDotColor();

} // namespace tessary::ToastCardChrome
