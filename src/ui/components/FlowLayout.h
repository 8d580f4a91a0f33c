#pragma once

#include <QLayout>
#include <QList>

namespace tessary {

// Places items in reading order, each at its ideal size, starting a new line when the next item
// would pass the width, like words in a paragraph. `spacing` is the gap between items on a line and
// between lines. An item first on its line stays there even when it is wider than the line.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(qreal spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    qreal flowSpacing() const { return m_spacing; }
    void setFlowSpacing(qreal spacing);

    struct Arrangement
    {
        QList<QRect> frames;
        int width = 0;
        int height = 0;
    };
    // The frames for a line width (relative to the top left), the width to report and the height.
    Arrangement arrangeItems(int lineWidth) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> m_items;
    qreal m_spacing;
};

} // namespace tessary
