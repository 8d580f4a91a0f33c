/*
 * Supplies the sheet's measures to the round button and shifts the button after each placement.
 * Whenever a Move event arrives from outside, event() calls applyOffset(), which moves the button
 * on by the offset; a flag keeps that second move from being shifted again.
 */
#include "ui/overlays/SheetCloseButton.h"

#include <QEvent>

namespace tessary {

namespace {

RoundCloseButton::Measures closeMeasures()
{
    RoundCloseButton::Measures measures;
    measures.side = 24;
    measures.glyphPixelSize = 10;
    measures.restingLight = QColor::fromRgbF(0, 0, 0, 0.04f);
    measures.restingDark = QColor::fromRgbF(1, 1, 1, 0.05f);
    measures.hoverLight = QColor::fromRgbF(0, 0, 0, 0.06f);
    measures.hoverDark = QColor::fromRgbF(1, 1, 1, 0.10f);
    measures.glyphLight = QColor::fromHsvF(0.6111f, 0.03f, 0.56f);
    measures.glyphDark = QColor::fromHsvF(0.6111f, 0.03f, 0.72f);
    return measures;
}

} // namespace

SheetCloseButton::SheetCloseButton(qreal verticalOffset, QWidget *parent)
    : RoundCloseButton(closeMeasures(), tr("Close"), parent)
    , m_verticalOffset(verticalOffset)
{ }

bool SheetCloseButton::event(QEvent *event)
{
    // The layout places the button; the offset then moves it without the layout knowing.
    if (event->type() == QEvent::Move && !m_moving)
        applyOffset();
    return RoundCloseButton::event(event);
}

// With an offset of -12, a button placed at y 30 ends at 18. move() can send a Move event from
// inside this call, and without m_moving each such event would add the offset once more.
void SheetCloseButton::applyOffset()
{
    if (qFuzzyIsNull(m_verticalOffset))
        return;
    m_moving = true;
    move(x(), y() + qRound(m_verticalOffset));
    m_moving = false;
}

} // namespace tessary
