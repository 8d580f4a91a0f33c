#pragma once

class QWidget;

namespace tessary::FloatingMenuActiveKey {

// Whether the floating menu opened from a widget (typically the button that opens it) is shown. The
// floating menu sets it on the widget it decorates while it is presented; button styles read it to
// draw the button as engaged. A change reaches the widget as a dynamic-property change event.
void setActive(QWidget *widget, bool active);
bool isActive(const QWidget *widget);
// The property name, for widgets that watch the change event.
inline constexpr const char *propertyName = "floatingMenuActive";

} // namespace tessary::FloatingMenuActiveKey
