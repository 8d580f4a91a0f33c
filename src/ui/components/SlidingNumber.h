#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

#include <optional>

namespace tessary {

class MotionDriver;

// An integer whose digits roll like an odometer when it changes: each digit position is a strip of
// 0 to 9 that slides on a spring to its digit. Positions are matched from the left, every cell is as
// wide as "0", and only the current digit shows through its cell.
class SlidingNumber : public QWidget
{
    Q_OBJECT

public:
    SlidingNumber(qint64 value, const QFont &font, const QColor &color, std::optional<int> padToDigits = std::nullopt,
        qreal tracking = 0, double springResponse = 0.4, double springDamping = 0.8, QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value);

    // The characters laid out for a value: its magnitude in decimal, zero-padded to at least
    // `padToDigits`. The most negative value has its full magnitude too.
    static QString digitString(qint64 value, std::optional<int> padToDigits);
    // Where each digit position's strip stands now (digit units; 3.5 is half way from 3 to 4).
    QList<double> stripPositions() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncCells();
    qreal cellWidth() const;
    qreal trackedWidth(const QString &text) const;

    qint64 m_value;
    QFont m_font;
    QColor m_color;
    std::optional<int> m_padToDigits;
    qreal m_tracking;
    double m_springResponse;
    double m_springDamping;
    QList<MotionDriver *> m_strips;
};

} // namespace tessary
