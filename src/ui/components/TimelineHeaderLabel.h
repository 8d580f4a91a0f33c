#pragma once

#include <QLabel>

namespace tessary {

// The heading above a group of timeline entries: 17-point text with 12 points below it.
class TimelineHeaderLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TimelineHeaderLabel(const QString &label, QWidget *parent = nullptr);
};

} // namespace tessary
