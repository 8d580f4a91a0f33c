#pragma once

#include <QGraphicsEffect>

namespace tessary {

// A rounded clip with a faint white gradient edge, for translucent panels: the widget (children and
// all) is cut to a rounded rectangle and its edge stroked from the top-left to the bottom-right with
// white at opacity × 0.5, × 0.25 and × 0.1.
class GlassBorder : public QGraphicsEffect
{
    Q_OBJECT

public:
    GlassBorder(qreal cornerRadius, qreal lineWidth, double opacity, QObject *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    qreal lineWidth() const { return m_lineWidth; }
    double opacity() const { return m_opacity; }

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_cornerRadius;
    qreal m_lineWidth;
    double m_opacity;
};

} // namespace tessary
