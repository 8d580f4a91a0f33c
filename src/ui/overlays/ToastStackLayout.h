#pragma once

#include <QList>
#include <QRectF>

#include <optional>

// Where the toast stack and its cards go: pure arithmetic over card heights and window geometry in
// Qt's coordinates (y grows downwards), so the widgets only apply the numbers.
namespace tessary::ToastStackLayout {

inline constexpr double unmeasuredHeight = 44;
inline constexpr double peekStep = 10;
inline constexpr double scaleStep = 0.05;
inline constexpr int visibleTuckedCards = 2;
inline constexpr double expandedGap = 8;
inline constexpr double uniformWidth = 440;
inline constexpr double collapseDelay = 0.22;
inline constexpr double baseBottomMargin = 24;
inline constexpr double obstructionBand = 88;
inline constexpr double obstructionClearance = 8;

// The space between the stack's bottom and the window's bottom edge (height `windowHeight`): 24, or
// more to clear bars floating over the bottom whose lower edge reaches into the 88 points above it.
double bottomInset(const QList<QRectF> &obstructions, double windowHeight);

struct CardPlacement
{
    // Given to every card while two or more are listed.
    std::optional<double> uniformWidth;
    bool tucked = false;
    // About the card's top centre.
    double scale = 1;
    // From the bottom-aligned position; positive is down.
    double offsetY = 0;
    double opacity = 1;
    // Higher draws on top: the newest card.
    int drawingOrder = 0;
    bool receivesClicks = true;
};

// Heights are the cards' measured heights, newest first (nothing: not measured yet, 44).
bool isExpanded(int count, bool hovering);
double stackHeight(const QList<std::optional<double>> &heights, bool hovering);
QList<CardPlacement> placements(const QList<std::optional<double>> &heights, bool hovering);

} // namespace tessary::ToastStackLayout
