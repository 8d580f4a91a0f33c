/*
 * Maps a toast style to a card shape and tint, and paints the card behind its content. Callers
 * take the shape from shapeFor(), pass it with the face height to cornerRadius(), and hand the
 * result to paint(), which lays shadow, face and hairline in that order. Nothing is stored here:
 * the results depend on the arguments and the theme's colours.
 */
#include "ui/overlays/ToastCardChrome.h"

#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessary::ToastCardChrome {

Shape shapeFor(const ToastStyle &style)
{
    switch (style.kind) {
    case ToastStyle::Kind::success:
    case ToastStyle::Kind::info:
        return Shape::capsule;
    case ToastStyle::Kind::error:
    case ToastStyle::Kind::warning:
        return Shape::issue;
    case ToastStyle::Kind::progress:
    case ToastStyle::Kind::inProgress:
        break;
    }
    return Shape::progress;
}

// Half the height is the largest radius that fits. A collapsed card 40 high gets 20, while one 60
// high stops at 22; an expanded card has 10 at any height.
qreal cornerRadius(Shape shape, bool expanded, qreal height)
{
    if (shape == Shape::capsule)
        return height / 2;
    // A collapsed card is one line high, so 22 makes it a capsule as well.
    return expanded ? 10 : std::min<qreal>(22, height / 2);
}

QMargins shadowMargins()
{
    return { 16, 12, 16, 20 };
}

void paint(QPainter &painter, const QRectF &face, qreal radius, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // A soft shadow 4 below the face: rings of falling opacity stand in for the blur.
    const qreal blur = dark ? 16 : 12;
    // The rings are drawn from the widest to the narrowest, and their alphas add up towards the
    // face. In the light scheme the outermost spreads 6 at alpha 0.003 and the innermost 0.75 at
    // 0.024. In the dark scheme the widest spreads 8, so with the shift of 4 it reaches 12 below
    // the face, within the bottom margin of 20.
    const qreal opacity = dark ? 0.4 : 0.12;
    const int steps = 8;
    for (int i = steps; i >= 1; --i) {
        const qreal spread = blur * i / steps / 2;
        QColor shade(0, 0, 0);
        shade.setAlphaF(float(opacity / steps * 1.6 * (1.0 - qreal(i - 1) / steps)));
        painter.setBrush(shade);
        const QRectF ring = face.translated(0, 4).adjusted(-spread, -spread, spread, spread);
        painter.drawRoundedRect(ring, radius + spread, radius + spread);
    }

    painter.setBrush(faceColor(scheme));
    painter.drawRoundedRect(face, radius, radius);

    QColor hairline = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    hairline.setAlphaF(dark ? 0.10f : 0.08f);
    painter.setPen(QPen(hairline, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1 wide pen is centred on its path, so the half pixel inset keeps the hairline inside the
    // face. The radius shrinks by the same half to stay parallel to the edge and is held at 0 for
    // a square face.
    const QRectF inside = face.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inside, std::max<qreal>(radius - 0.5, 0), std::max<qreal>(radius - 0.5, 0));
    painter.restore();
}

QColor faceColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor::fromRgbF(0.12f, 0.12f, 0.12f) : QColor(Qt::white);
}

DynamicColor tint(const ToastStyle &style)
{
    switch (style.kind) {
    case ToastStyle::Kind::success:
        return Theme::successColor();
    case ToastStyle::Kind::error:
        return Theme::dangerColor();
    case ToastStyle::Kind::warning:
        return Theme::warningColor();
    case ToastStyle::Kind::info:
        return Theme::infoColor();
    case ToastStyle::Kind::progress:
    case ToastStyle::Kind::inProgress:
        break;
    }
    return DynamicColor(Theme::accent());
}

QColor trackColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor::fromHsvF(0.6111f, 0.05f, 0.32f)
                                       : QColor::fromHsvF(0.6111f, 0.04f, 0.93f);
}

QColor pendingDotColor()
{
    QColor dot = QColor::fromHsvF(0.6111f, 0.03f, 0.72f);
    dot.setAlphaF(0.5f);
    return dot;
}

} // namespace tessary::ToastCardChrome
