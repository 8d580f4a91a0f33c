#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

// A soft rounded highlight behind a row while the pointer is over it. The row grows by the vertical
// padding above and below; the highlight reaches `horizontalBleed` beyond its sides without widening
// it. Hover is tracked while disabled too, so enabling it under the pointer shows it at once.
class RowHover : public QObject
{
    Q_OBJECT

public:
    RowHover(QWidget *row, qreal verticalPadding, qreal horizontalBleed, bool isEnabled = true);
    ~RowHover() override;

    void setEnabled(bool enabled);
    bool isHovering() const { return m_hovering; }
    bool showsHighlight() const { return m_hovering && m_enabled; }
    // The highlight's rectangle in the row's parent.
    QWidget *highlight() const { return m_highlight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_row;
    qreal m_bleed;
    bool m_enabled;
    bool m_hovering = false;
    QPointer<QWidget> m_highlight;
};

} // namespace tessary
