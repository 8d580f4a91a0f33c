#pragma once

#include "ui/tokens/DynamicColor.h"

#include <QFont>
#include <QWidget>

namespace tessary {

// A compact status label: a 6-point dot and a short text in one status colour on a faint capsule of
// the same tone, optionally outlined (the outline lies inside, so the size is the same either way).
class StatusDotPill : public QWidget
{
    Q_OBJECT

public:
    StatusDotPill(
        const QString &label, const DynamicColor &color, const QFont &font, bool bordered, QWidget *parent = nullptr);

    // Dot and title: adapted to the scheme. Fill and outline: the colour's status tone.
    QColor foregroundColor() const;
    QColor toneColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    DynamicColor m_color;
    QFont m_font;
    bool m_bordered;
};

} // namespace tessary
