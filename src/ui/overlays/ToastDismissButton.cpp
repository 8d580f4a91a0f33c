/*
 * Supplies the toast's measures to the round button: a disc that is transparent until hovered, and
 * no fixed glyph colours, so the cross takes the secondary label colour at rest and the primary
 * one under the pointer.
 */
#include "ui/overlays/ToastDismissButton.h"

namespace tessary {

namespace {

RoundCloseButton::Measures dismissMeasures()
{
    RoundCloseButton::Measures measures;
    measures.side = 20;
    measures.glyphPixelSize = 9;
    measures.restingLight = Qt::transparent;
    measures.restingDark = Qt::transparent;
    measures.hoverLight = QColor::fromRgbF(0, 0, 0, 0.06f);
    measures.hoverDark = QColor::fromRgbF(1, 1, 1, 0.10f);
    return measures;
}

} // namespace

ToastDismissButton::ToastDismissButton(QWidget *parent)
    : RoundCloseButton(dismissMeasures(), tr("Dismiss"), parent)
{ }

} // namespace tessary
