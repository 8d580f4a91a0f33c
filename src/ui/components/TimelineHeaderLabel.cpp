/*
 * Sets up a QLabel whose lower gap is a contents margin, so its size hint includes it.
 */
#include "ui/components/TimelineHeaderLabel.h"

#include "ui/components/ComponentStyle.h"

namespace tessary {

TimelineHeaderLabel::TimelineHeaderLabel(const QString &label, QWidget *parent)
    : QLabel(label, parent)
{
    setFont(ComponentStyle::font(17));
    setContentsMargins(0, 0, 0, 12);
}

} // namespace tessary
