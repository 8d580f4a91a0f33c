#pragma once

#include "ui/tokens/DynamicColor.h"

#include <QColor>
#include <QWidget>

namespace tessary {

// The filled round status mark of a toast: a disc with a white glyph. A disc given one of the status
// mark colours is filled with that status's deeper tint, on which the glyph stays legible.
class ToastStatusIcon : public QWidget
{
    Q_OBJECT

public:
    ToastStatusIcon(const QString &glyph, const DynamicColor &color, qreal size, QWidget *parent = nullptr);

    // The colour the disc is filled with.
    QColor discColor() const;
    QString glyph() const { return m_glyph; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    DynamicColor m_color;
    qreal m_size;
};

} // namespace tessary
