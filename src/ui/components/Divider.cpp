/*
 * A fixed one-pixel height and an expanding width make the line; its colour is asked for at every
 * paint.
 */
#include "ui/components/Divider.h"

#include "ui/tokens/Theme.h"

#include <QPainter>

namespace tessary {

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::separator());
}

} // namespace tessary
