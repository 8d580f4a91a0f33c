/*
 * Computes the stack's bottom inset, height and card placements from plain numbers, with no state
 * between calls. `stackHeight` and `placements` both ask `isExpanded` and use the same fallback
 * height, so they agree when given the same heights and hover flag.
 */
#include "ui/overlays/ToastStackLayout.h"

#include <algorithm>

namespace tessary::ToastStackLayout {

namespace {

double heightAt(const QList<std::optional<double>> &heights, qsizetype index)
{
    return heights.at(index).value_or(unmeasuredHeight);
}

} // namespace

double bottomInset(const QList<QRectF> &obstructions, double windowHeight)
{
    double inset = baseBottomMargin;
    for (const QRectF &bar : obstructions) {
        // In a window 800 high, a bar from 730 to 780 reaches below 712, so the inset becomes 800
        // - 730 + 8 = 78.
        if (bar.bottom() > windowHeight - obstructionBand)
            inset = std::max(inset, windowHeight - bar.top() + obstructionClearance);
    }
    return inset;
}

bool isExpanded(int count, bool hovering)
{
    return count > 1 && hovering;
}

double stackHeight(const QList<std::optional<double>> &heights, bool hovering)
{
    const qsizetype n = heights.size();
    if (n == 0)
        return 0;
    // Tucked cards add only their peek, for two at most: a front card of 60 with three or more
    // listed gives 80.
    if (!isExpanded(int(n), hovering))
        return heightAt(heights, 0) + peekStep * double(std::min<qsizetype>(n, 3) - 1);
    double total = expandedGap * double(n - 1);
    for (qsizetype i = 0; i < n; ++i)
        total += heightAt(heights, i);
    return total;
}

QList<CardPlacement> placements(const QList<std::optional<double>> &heights, bool hovering)
{
    const qsizetype n = heights.size();
    const bool stacked = n > 1;
    const bool expanded = isExpanded(int(n), hovering);
    QList<CardPlacement> result;
    double above = 0;
    for (qsizetype i = 0; i < n; ++i) {
        CardPlacement card;
        if (stacked)
            card.uniformWidth = uniformWidth;
        card.drawingOrder = int(n - i);
        if (expanded) {
            // Clears the newer cards and one gap for each: after heights 60 and 44, the third card
            // moves up by 104 + 16 = 120.
            card.offsetY = i == 0 ? 0 : -(above + expandedGap * double(i));
        } else if (i > 0) {
            const double step = double(std::min<qsizetype>(i, visibleTuckedCards));
            card.tucked = true;
            card.scale = 1 - scaleStep * step;
            // The height difference lines up the tops before the peek is added, so a tucked card
            // peeks by the same step whatever its own height.
            card.offsetY = heightAt(heights, i) - heightAt(heights, 0) - peekStep * step;
            card.opacity = i < 3 ? 1 : 0;
            card.receivesClicks = false;
        }
        above += heightAt(heights, i);
        result << card;
    }
    return result;
}

} // namespace tessary::ToastStackLayout
