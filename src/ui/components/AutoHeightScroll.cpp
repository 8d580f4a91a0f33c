/*
 * Measures the content widget and offers the result to the layout as the scroll area's own size.
 * Showing, resizing and layout changes of the content lead to measure, which stores the size
 * through applyMeasuredSize; the size hints then read it through effectiveHeight and huggedWidth.
 */
#include "ui/components/AutoHeightScroll.h"

#include <QEvent>

namespace tessary {

AutoHeightScroll::AutoHeightScroll(bool showFadeMask, std::optional<qreal> maxHeight, qreal indicatorTopPadding,
    qreal indicatorBottomPadding, bool hugsWidth, QWidget *parent)
    : ScrollViewWithThinIndicator(
        Qt::Vertical, showFadeMask, false, indicatorTopPadding, indicatorBottomPadding, parent)
    , m_maxHeight(maxHeight)
    , m_hugsWidth(hugsWidth)
{
    setSizePolicy(hugsWidth ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

std::optional<qreal> AutoHeightScroll::effectiveHeight() const
{
    // A default QSizeF is negative, so before the first measurement, and for content without
    // height, there is no value and sizeHint falls back to the base class. With a maximum of 300,
    // content 420 high gives 300 and content 120 high gives 120.
    if (m_contentSize.height() <= 0)
        return std::nullopt;
    return m_maxHeight ? std::min(*m_maxHeight, m_contentSize.height()) : m_contentSize.height();
}

std::optional<qreal> AutoHeightScroll::huggedWidth() const
{
    if (!m_hugsWidth || m_contentSize.width() <= 0)
        return std::nullopt;
    return m_contentSize.width();
}

void AutoHeightScroll::applyMeasuredSize(const QSizeF &size)
{
    // Stopping here on an equal size ends the loop in which updateGeometry resizes the area and
    // resizeEvent measures again.
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    updateGeometry();
}

QSize AutoHeightScroll::sizeHint() const
{
    const QSize base = ScrollViewWithThinIndicator::sizeHint();
    return { huggedWidth() ? qCeil(*huggedWidth()) : base.width(),
        effectiveHeight() ? qCeil(*effectiveHeight()) : base.height() };
}

QSize AutoHeightScroll::minimumSizeHint() const
{
    return { huggedWidth() ? qCeil(*huggedWidth()) : 0, effectiveHeight() ? qCeil(*effectiveHeight()) : 0 };
}

void AutoHeightScroll::measure()
{
    QWidget *content = widget();
    if (!content)
        return;
    content->removeEventFilter(this);
    content->installEventFilter(this);
    // A hugging area takes its width from the content, so the content's own width is used;
    // otherwise the viewport's width decides where text wraps and thus how tall it gets.
    const int width
        = m_hugsWidth ? std::max(content->sizeHint().width(), content->minimumWidth()) : viewport()->width();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                    : std::max(content->sizeHint().height(), content->minimumHeight());
    applyMeasuredSize(QSizeF(std::max(content->sizeHint().width(), content->minimumWidth()), height));
}

bool AutoHeightScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        measure();
    return ScrollViewWithThinIndicator::eventFilter(watched, event);
}

void AutoHeightScroll::showEvent(QShowEvent *event)
{
    ScrollViewWithThinIndicator::showEvent(event);
    measure();
}

void AutoHeightScroll::resizeEvent(QResizeEvent *event)
{
    ScrollViewWithThinIndicator::resizeEvent(event);
    measure();
}

} // namespace tessary
