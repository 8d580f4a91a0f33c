#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tessary {

// Draws a stored icon name: "status-dot" as a 6-point dot, an "icon-" artwork fitted into `size`
// (a lettermark of its name where the program has no artwork for it), anything else as a symbol at
// `size`, all in one colour.
class IconGlyph : public QWidget
{
    Q_OBJECT

public:
    IconGlyph(const QString &name, const QColor &color, qreal size, QWidget *parent = nullptr);

    static void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color, qreal size);
    // Whether an artwork name falls back to its lettermark.
    static bool drawsLettermark(const QString &name);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_color;
    qreal m_size;
};

} // namespace tessary
