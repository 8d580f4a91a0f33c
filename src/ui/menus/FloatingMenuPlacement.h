#pragma once

#include <QRect>
#include <QSize>

// Placement of floating menus against the view that opens them, in global coordinates (origin top
// left, y growing downwards). Panel rectangles include the 40-point shadow margin on every side.
namespace tessary {

// Horizontal alignment against the anchor: left edges, centres, right edges, or the menu's left edge
// on the anchor's right edge.
enum class FloatingMenuXPosition { leading, center, trailing, afterTrailing };
// The side of the anchor the menu opens on.
enum class FloatingMenuYPosition { above, below };
// What activating a row asks of its menu.
enum class FloatingMenuActivation { dismiss, keepOpen };

namespace FloatingMenuPlacement {

inline constexpr int margin = 40;
inline constexpr qreal maximumMenuHeight = 420;
inline constexpr qreal minimumMenuHeight = 120;
// Kept free at the screen's edge.
inline constexpr qreal screenEdgeRoom = 8;

struct SideChoice
{
    FloatingMenuYPosition side = FloatingMenuYPosition::below;
    // The most the visible menu may be tall; taller content scrolls.
    qreal maximumHeight = maximumMenuHeight;

    friend bool operator==(const SideChoice &, const SideChoice &) = default;
};

// The side to open on for content `contentHeight` tall (margin excluded): the requested one while it
// has room, else the roomier one.
SideChoice chooseSide(
    const QRect &anchor, const QRect &screenArea, FloatingMenuYPosition requested, qreal menuGap, qreal contentHeight);

// The geometry of one opening, kept for resizes.
struct Placement
{
    QRect anchor;
    FloatingMenuXPosition xPosition = FloatingMenuXPosition::leading;
    FloatingMenuYPosition effectiveYPosition = FloatingMenuYPosition::below;
    qreal menuGap = 0;
    qreal xOffset = 0;
    // A positive offset moves the menu up.
    qreal yOffset = 0;
    // Empty when there is no screen: then nothing is clamped.
    QRect screenArea;

    // The panel for a panel size: against the anchor on the side used, moved by the offsets, and
    // with its visible part kept inside the screen horizontally (there is no vertical clamp: the side
    // and the maximum height keep it on screen).
    QRect panelFrame(const QSize &panelSize) const;
};

} // namespace FloatingMenuPlacement

} // namespace tessary
