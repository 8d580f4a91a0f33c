#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a context menu goes, in global coordinates (origin top left, y growing downwards). The
// panel's visible surface starts at the point and extends right and down; near a screen edge the
// panel is shifted back inside the screen's available area, never flipped to the other side.
namespace tessary::PopupMenuPlacement {

// The panel (margin included) whose surface has its top-left corner at `point`.
QRect panelRect(const QPoint &point, const QSize &panelSize, int shadowPadding);
// Shifts the whole panel inside the available area; the left and top edges win when it is larger.
QRect clampToScreen(const QRect &panel, const QRect &availableArea);
// The available area of the first screen holding the point, else of the primary screen.
std::optional<QRect> screenAreaFor(
    const QPoint &point, const QList<QRect> &screens, const QList<QRect> &areas, std::optional<QRect> primaryArea);
// The same for the screens the application sees now.
std::optional<QRect> screenAreaFor(const QPoint &point);
// panelRect, then clampToScreen against the point's screen when there is one.
QRect place(const QPoint &point, const QSize &panelSize, int shadowPadding, std::optional<QRect> availableArea);

} // namespace tessary::PopupMenuPlacement
