#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace tessary {

class MotionDriver;

// The segmented control: options in one rounded container, the chosen one on a raised pill that
// slides to a new choice. Options may carry a symbol and be disabled one by one. Every click writes
// the selection (`selectionWritten`), also when it is the option already chosen. One tab stop; the
// arrow keys move between options and Space chooses.
class SegmentedPills : public QWidget
{
    Q_OBJECT

public:
    enum class Style { regular, compact };

    struct Option
    {
        QString value;
        QString title;
        QString icon;
        bool isEnabled = true;
    };

    SegmentedPills(const QList<Option> &options, const QString &selection, Style style, QWidget *parent = nullptr);

    QString selection() const { return m_selection; }
    // Moves the pill; a change from outside slides it too.
    void setSelection(const QString &value);
    Style pillStyle() const { return m_style; }
    QList<QRectF> segmentRects() const;
    QRectF pillRect() const;
    int hoveredIndex() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionWritten(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Metrics;
    static Metrics metrics(Style style);
    qreal contentWidth(const Option &option) const;
    int indexAt(const QPointF &point) const;
    int selectedIndex() const;
    void choose(int index);
    void moveFocus(int step);

    QList<Option> m_options;
    QString m_selection;
    Style m_style;
    int m_hovered = -1;
    int m_focused = 0;
    MotionDriver *m_pillLeft;
    MotionDriver *m_pillWidth;
};

} // namespace tessary
