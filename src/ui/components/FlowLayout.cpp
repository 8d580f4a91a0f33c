/*
 * Lays out items in wrapped lines. heightForWidth, sizeHint and setGeometry all go through
 * arrangeItems with different widths, so the reported height agrees with the later placement. The
 * layout owns its items: addItem takes them, takeAt hands them back to the caller, and the
 * destructor deletes what is left.
 */
#include "ui/components/FlowLayout.h"

#include <QWidget>

#include <limits>

namespace tessary {

FlowLayout::FlowLayout(qreal spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setFlowSpacing(qreal spacing)
{
    m_spacing = spacing;
    invalidate();
}

// With spacing 8 and width 100, items of 40x20, 50x24 and 30x10 go to (0,0), (48,0) and, since 106
// + 30 passes 100, to (0,32); the height is 42.
FlowLayout::Arrangement FlowLayout::arrangeItems(int lineWidth) const
{
    Arrangement result;
    const qreal spacing = m_spacing;
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // An empty item, such as a hidden widget, takes no room or spacing but still gets a null
        // frame, so that frames and m_items share their indices.
        if (item->isEmpty()) {
            result.frames.append(QRect());
            continue;
        }
        const QSize size = item->sizeHint();
        if (x > 0 && x + size.width() > lineWidth) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        result.frames.append(QRect(qRound(x), qRound(y), size.width(), size.height()));
        x += size.width() + spacing;
        lineHeight = std::max<qreal>(lineHeight, size.height());
    }
    result.width = lineWidth;
    result.height = qRound(y + lineHeight);
    return result;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return arrangeItems(width - margins.left() - margins.right()).height + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    // Asked for an ideal size, the items stay on one line.
    const Arrangement oneLine = arrangeItems(std::numeric_limits<int>::max());
    // QRect::right() is x + width - 1, hence the + 1; a null frame then counts as 0.
    int width = 0;
    for (const QRect &frame : oneLine.frames)
        width = std::max(width, frame.right() + 1);
    const QMargins margins = contentsMargins();
    return { width + margins.left() + margins.right(), oneLine.height + margins.top() + margins.bottom() };
}

// As narrow as the widest item allows. The height holds only the margins, since the real one
// depends on the width and comes from heightForWidth.
QSize FlowLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = std::max(width, item->isEmpty() ? 0 : item->sizeHint().width());
    const QMargins margins = contentsMargins();
    return { width + margins.left() + margins.right(), margins.top() + margins.bottom() };
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Arrangement arrangement = arrangeItems(area.width());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items.at(i)->isEmpty())
            m_items.at(i)->setGeometry(arrangement.frames.at(i).translated(area.topLeft()));
    }
}

} // namespace tessary
