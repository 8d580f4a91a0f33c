/*
 * Blends two button looks for a transition and builds the measures that text buttons share.
 * Colours use progress clamped to 0…1, while the scale follows it unclamped.
 */
#include "ui/styles/ButtonStyle.h"

#include <algorithm>

namespace tessary {

namespace {

QColor premultipliedMix(const QColor &from, const QColor &to, double t)
{
    // Premultiplied, so a fade from clear keeps the target's hue instead of passing through black.
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const double alpha = a.alphaF() + (b.alphaF() - a.alphaF()) * t;
    // Stops here because the channels below are divided by alpha.
    if (alpha <= 0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](double ca, double cb) {
        // Halfway from clear to opaque red, alpha is 0.5 and red is (0 + 1 * 0.5) / 0.5 = 1: full
        // red at half strength.
        const double value = (ca * a.alphaF() + (cb * b.alphaF() - ca * a.alphaF()) * t) / alpha;
        return float(std::clamp(value, 0.0, 1.0));
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
        float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

ButtonLook ButtonLook::interpolated(const ButtonLook &from, const ButtonLook &to, double progress)
{
    // Returning the target itself restores a missing border as missing, not as a transparent
    // colour.
    if (progress == 1.0)
        return to;
    ButtonLook look;
    const double t = std::clamp(progress, 0.0, 1.0);
    // A missing foreground means an inherited colour, which cannot be mixed, so the target's takes
    // over at once.
    if (from.foreground && to.foreground)
        look.foreground = premultipliedMix(*from.foreground, *to.foreground, t);
    else
        look.foreground = to.foreground;
    look.fill = premultipliedMix(from.fill, to.fill, t);
    const QColor clearBorder = (to.border ? *to.border : from.border.value_or(Qt::transparent));
    if (from.border || to.border) {
        // A side without a border borrows the other's colour at alpha 0, so the border fades in or
        // out.
        QColor fromBorder = from.border.value_or(QColor(clearBorder.red(), clearBorder.green(), clearBorder.blue(), 0));
        QColor toBorder = to.border.value_or(QColor(fromBorder.red(), fromBorder.green(), fromBorder.blue(), 0));
        look.border = premultipliedMix(fromBorder, toBorder, t);
    }
    // The scale may overshoot with a spring; colours may not.
    look.scale = from.scale + (to.scale - from.scale) * progress;
    return look;
}

ButtonMetrics textButtonMetrics(bool compact, std::optional<qreal> cornerRadiusOverride)
{
    ButtonMetrics m;
    m.horizontalPadding = compact ? 12 : 18;
    m.verticalPadding = compact ? 7 : 10;
    m.minimumHeight = compact ? 28 : 32;
    m.cornerRadius = cornerRadiusOverride.value_or(8);
    // Set after the radius, so an override shapes the ring too.
    m.ring = FocusRing::standard(m.cornerRadius);
    return m;
}

} // namespace tessary
