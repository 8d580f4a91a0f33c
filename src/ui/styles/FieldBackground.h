#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>

class QPainter;
class QWidget;

namespace tessary {

class MotionDriver;

// The rounded, focus-aware fill that field-like controls put behind themselves: the theme's control
// background while focused, a faint wash of the label colour otherwise, changing with Motion.hover.
// The host paints it (paint()) and tells it when focus changes.
class FieldBackground : public QObject
{
    Q_OBJECT

public:
    FieldBackground(QWidget *host, qreal cornerRadius, bool isFocused = false);

    // The fill for a focus state, from the stored theme settings.
    static QColor fillColor(bool isFocused);

    void setFocused(bool isFocused);
    QColor color() const;
    void paint(QPainter &painter, const QRectF &rect) const;

private:
    QWidget *m_host;
    qreal m_cornerRadius;
    MotionDriver *m_focus;
};

} // namespace tessary
