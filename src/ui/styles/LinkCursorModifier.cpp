/*
 * Sets a widget's cursor to the pointing hand.
 */
#include "ui/styles/LinkCursorModifier.h"

#include <QWidget>

namespace tessary::LinkCursorModifier {

void apply(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
}

} // namespace tessary::LinkCursorModifier
