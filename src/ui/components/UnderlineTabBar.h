#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

namespace tessary {

class MotionDriver;

// A strip of text tabs choosing one value; the chosen tab is underlined in the accent colour and the
// line slides to a newly chosen tab. Tabs may carry a symbol and a count and may sit in a trailing
// group at the far edge. Too narrow, the bar first drops every count and then scrolls sideways
// (without a scroll bar). Every click writes the selection (`selectionWritten`). One tab stop; the
// arrow keys move between tabs and Space or Return chooses.
class UnderlineTabBar : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString value;
        QString title;
        QString icon;
        qint64 count = 0;
        bool isMono = false;
        bool alignTrailing = false;
    };
    enum class Fit { full, withoutCounts, scrolling };

    UnderlineTabBar(const QList<Item> &items, const QString &selection, qreal spacing, bool showsBorder,
        qreal horizontalInset, QWidget *parent = nullptr);

    QString selection() const { return m_selection; }
    void setSelection(const QString &value);
    QString hoveredTab() const { return m_hovered; }
    Fit fit() const;
    // Each tab's rectangle in the bar, in item order (scrolled with the row).
    QList<QRectF> tabRects() const;
    QRectF underlineRect() const;
    // Whether a tab shows its count in the current fit.
    bool showsCount(const Item &item) const;
    // Pointer tracking by tab, as the pointer enters and leaves one.
    void handleTabHover(const QString &value, bool inside);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionWritten(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal labelWidth(const Item &item, bool withCount) const;
    qreal rowWidth(bool withCounts) const;
    qreal labelHeight() const;
    QList<QRectF> layoutTabs(Fit fit) const;
    int indexAt(const QPointF &point) const;
    int indexOf(const QString &value) const;
    void select(int index);
    void placeUnderline(bool animated);

    QList<Item> m_items;
    QString m_selection;
    qreal m_spacing;
    bool m_showsBorder;
    qreal m_inset;
    QString m_hovered;
    int m_focused = 0;
    qreal m_scroll = 0;
    MotionDriver *m_lineLeft;
    MotionDriver *m_lineWidth;
};

} // namespace tessary
