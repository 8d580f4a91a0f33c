/*
 * Places items at offsets worked out once from their heights, without a layout, and asks the
 * factory for an item's widget when a move, resize or show brings it near the viewport. Moves
 * count because a scroll area scrolls by moving its widget. A slot per index holds what was built,
 * so an item is not built twice.
 */
#include "views/projects/LazyRowList.h"

#include <algorithm>

namespace tessary {

LazyRowList::LazyRowList(std::vector<int> heights, int bottomPadding, Factory factory, QWidget *parent)
    : QWidget(parent)
    , m_heights(std::move(heights))
    , m_built(m_heights.size(), nullptr)
    , m_factory(std::move(factory))
{
    m_tops.reserve(m_heights.size());
    for (const int height : m_heights) {
        m_tops.push_back(m_total);
        m_total += height;
    }
    m_total += bottomPadding;
    setMinimumHeight(m_total);
}

QSize LazyRowList::sizeHint() const
{
    return { 600, m_total };
}

void LazyRowList::buildVisible(const QRect &area)
{
    if (m_heights.empty() || area.isEmpty())
        return;
    // The first item whose bottom is below the area's top, then every item that starts above its end.
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end(), area.top()) - m_tops.begin() - 1;
    // With heights 40, 40, 40 the tops are 0, 40, 80. For an area from 50 to 90, upper_bound finds
    // index 2, first becomes 1, and items 1 and 2 are built.
    for (auto i = std::max<qsizetype>(first, 0); i < qsizetype(m_heights.size()) && m_tops[size_t(i)] < area.bottom();
         ++i) {
        if (m_built[size_t(i)])
            continue;
        QWidget *item = m_factory(int(i), this);
        item->setGeometry(0, m_tops[size_t(i)], width(), m_heights[size_t(i)]);
        item->show();
        m_built[size_t(i)] = item;
    }
}

void LazyRowList::buildShown()
{
    const QWidget *viewport = parentWidget();
    if (!viewport || !isVisible())
        return;
    // What the viewport shows of this widget, widened by a viewport's height each way.
    QRect shown(-pos(), viewport->size());
    shown.adjust(0, -viewport->height(), 0, viewport->height());
    buildVisible(shown.intersected(rect()));
}

void LazyRowList::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    buildShown();
}

void LazyRowList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Built items take the new width here; the others get it when they are built.
    for (size_t i = 0; i < m_built.size(); ++i)
        if (m_built[i])
            m_built[i]->setGeometry(0, m_tops[i], width(), m_heights[i]);
    buildShown();
}

void LazyRowList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    buildShown();
}

} // namespace tessary
