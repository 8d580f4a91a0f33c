#pragma once

#include <QWidget>

namespace tessary {

// The square of a checkbox, on or off, in the accent colour. Only a picture: the caller's button
// around it has the action and the accessible label. Drawn at 0.45 opacity when disabled.
class CheckboxGlyph : public QWidget
{
    Q_OBJECT

public:
    CheckboxGlyph(bool isOn, qreal size, QWidget *parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    qreal side() const { return m_size; }
    // The check mark's pixel size: 7 below 13, else 8.
    static qreal checkmarkSize(qreal side) { return side < 13 ? 7 : 8; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isOn;
    qreal m_size;
};

} // namespace tessary
