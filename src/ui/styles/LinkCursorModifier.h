#pragma once

class QWidget;

namespace tessary::LinkCursorModifier {

// The pointing hand while the pointer is over the widget.
void apply(QWidget *widget);

} // namespace tessary::LinkCursorModifier
