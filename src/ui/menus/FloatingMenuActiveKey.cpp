/*
 * Stores the flag as a dynamic property, written only when it changes; a null widget is ignored
 * and reads as inactive.
 */
#include "ui/menus/FloatingMenuActiveKey.h"

#include <QVariant>
#include <QWidget>

namespace tessary::FloatingMenuActiveKey {

void setActive(QWidget *widget, bool active)
{
    if (widget && isActive(widget) != active)
        widget->setProperty(propertyName, active);
}

bool isActive(const QWidget *widget)
{
    return widget && widget->property(propertyName).toBool();
}

} // namespace tessary::FloatingMenuActiveKey
