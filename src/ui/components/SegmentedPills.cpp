/*
 * Lays out, paints and handles input for a row of options of which one is chosen. The selection is
 * kept as a value and turned into an index on each use; segmentRects() is the one source of
 * geometry for painting, hit testing and the pill's target. Mouse release and Space both end in
 * choose(), which updates the selection and then emits the signal, while setSelection() alone
 * stays silent. Two motion drivers carry the pill's left edge and width during a slide and request
 * a repaint at each change. Hover, keyboard focus and selection are three separate states.
 */
#include "ui/components/SegmentedPills.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tessary {

// The sizes that differ between the two styles, in pixels. metrics() fills them by position, so a
// field added or moved here must be added or moved in both of its lists.
struct SegmentedPills::Metrics
{
    qreal gap;
    qreal containerPadding;
    qreal containerRadius;
    qreal segmentHorizontalPadding;
    qreal segmentVerticalPadding;
    qreal iconSize;
    qreal pillRadius;
};

SegmentedPills::Metrics SegmentedPills::metrics(Style style)
{
    if (style == Style::regular)
        return { 2, 3, 8, 12, 8, 12, 6 };
    return { 2, 2, 6, 8, 6, 10, 5 };
}

SegmentedPills::SegmentedPills(const QList<Option> &options, const QString &selection, Style style, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_selection(selection)
    , m_style(style)
    , m_pillLeft(new MotionDriver(this))
    , m_pillWidth(new MotionDriver(this))
{
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(style == Style::regular ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_pillLeft, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_pillWidth, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&FocusVisibilityService::shared(), &FocusVisibilityService::showsFocusRingsChanged, this,
        qOverload<>(&QWidget::update));
    // A selection that matches no option gives -1; the keyboard focus then starts at the first
    // option.
    m_focused = std::max(0, selectedIndex());
}

void SegmentedPills::setSelection(const QString &value)
{
    // A value that matches no option is still stored: no segment counts as selected and no pill is
    // drawn.
    m_selection = value;
    const int index = selectedIndex();
    if (index >= 0) {
        const QRectF target = segmentRects().at(index);
        // A width of zero means the pill has not been placed yet, so it is put straight at its
        // target instead of growing out of nothing.
        const bool first = m_pillWidth->value() <= 0;
        if (first) {
            m_pillLeft->setValue(target.left());
            m_pillWidth->setValue(target.width());
        } else {
            m_pillLeft->animateTo(target.left(), MotionCurve::easeOut(0.18));
            m_pillWidth->animateTo(target.width(), MotionCurve::easeOut(0.18));
        }
    }
    update();
}

qreal SegmentedPills::contentWidth(const Option &option) const
{
    const Metrics m = metrics(m_style);
    // The 6 is the space between icon and title. A compact option with an icon and a title 40 wide
    // needs 40 + 10 + 6 + 2 * 8 = 72.
    qreal width = QFontMetricsF(ComponentStyle::font(12)).horizontalAdvance(option.title);
    if (!option.icon.isEmpty())
        width += m.iconSize + 6;
    return width + 2 * m.segmentHorizontalPadding;
}

QList<QRectF> SegmentedPills::segmentRects() const
{
    const Metrics m = metrics(m_style);
    QList<QRectF> rects;
    const qreal height = this->height() - 2 * m.containerPadding;
    const qreal count = qreal(m_options.size());
    qreal x = m.containerPadding;
    if (m_style == Style::regular && count > 0) {
        // Regular segments share the width equally, whatever their titles. With three options in a
        // width of 310, each gets (310 - 6 - 4) / 3 = 100, at x = 3, 105 and 207, and the last
        // ends 3 before the right edge.
        const qreal each = (width() - 2 * m.containerPadding - m.gap * (count - 1)) / count;
        for (int i = 0; i < m_options.size(); ++i) {
            rects.append(QRectF(x, m.containerPadding, each, height));
            x += each + m.gap;
        }
        return rects;
    }
    for (const Option &option : m_options) {
        const qreal w = contentWidth(option);
        rects.append(QRectF(x, m.containerPadding, w, height));
        x += w + m.gap;
    }
    return rects;
}

QRectF SegmentedPills::pillRect() const
{
    const int index = selectedIndex();
    if (index < 0)
        return {};
    const QRectF target = segmentRects().at(index);
    // The drivers hold pixel positions from the moment of the choice. At rest the current segment
    // is used instead, so the pill follows a resize that happened after the slide.
    if (m_pillWidth->value() <= 0 || !m_pillLeft->isRunning())
        return target;
    return QRectF(m_pillLeft->value(), target.top(), m_pillWidth->value(), target.height());
}

QSize SegmentedPills::sizeHint() const
{
    const Metrics m = metrics(m_style);
    qreal width = 2 * m.containerPadding;
    qreal widest = 0;
    for (const Option &option : m_options)
        widest = std::max(widest, contentWidth(option));
    // Regular segments are equally wide, so each must have room for the widest option. Contents of
    // 50, 70 and 60 ask for 3 * 70, plus 4 for gaps and 6 for padding: 220.
    for (const Option &option : m_options)
        width += (m_style == Style::regular ? widest : contentWidth(option));
    // The lower bound of 0 keeps an empty list from counting as minus one gap.
    width += m.gap * std::max<qsizetype>(0, m_options.size() - 1);
    const qreal height
        = QFontMetricsF(ComponentStyle::font(12)).height() + 2 * m.segmentVerticalPadding + 2 * m.containerPadding;
    return { qCeil(width), qCeil(height) };
}

QSize SegmentedPills::minimumSizeHint() const
{
    return sizeHint();
}

int SegmentedPills::indexAt(const QPointF &point) const
{
    // Points in the padding or in a gap between segments belong to no option and give -1, which
    // choose() ignores.
    const QList<QRectF> rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(point))
            return i;
    }
    return -1;
}

int SegmentedPills::selectedIndex() const
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).value == m_selection)
            return i;
    }
    return -1;
}

void SegmentedPills::choose(int index)
{
    if (!isEnabled() || index < 0 || index >= m_options.size() || !m_options.at(index).isEnabled)
        return;
    m_focused = index;
    // The selection is stored before the signal goes out, so a listener that calls selection()
    // reads the new value.
    setSelection(m_options.at(index).value);
    Q_EMIT selectionWritten(m_selection);
}

void SegmentedPills::moveFocus(int step)
{
    // Walks past disabled options and stops at the ends without wrapping. With option 1 disabled,
    // a step right from 0 lands on 2; if no enabled option lies that way, the focus stays put.
    // Only the focus moves here, not the selection.
    for (int i = m_focused + step; i >= 0 && i < m_options.size(); i += step) {
        if (m_options.at(i).isEnabled) {
            m_focused = i;
            update();
            return;
        }
    }
}

void SegmentedPills::paintEvent(QPaintEvent *)
{
    const Metrics m = metrics(m_style);
    const ColorScheme scheme = ComponentStyle::scheme();
    const bool dark = scheme == ColorScheme::dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QRectF box = QRectF(rect());
    if (m_style == Style::regular) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.06));
        painter.drawRoundedRect(box, m.containerRadius, m.containerRadius);
    } else {
        painter.setPen(QPen(Theme::border(), 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel line is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside the widget; the radius shrinks by the same half.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m.containerRadius - 0.5, m.containerRadius - 0.5);
    }
    const QList<QRectF> rects = segmentRects();
    const int selected = selectedIndex();
    if (selected >= 0) {
        const QRectF pill = pillRect();
        painter.setPen(Qt::NoPen);
        if (m_style == Style::regular) {
            // A soft shadow one point below the pill.
            painter.setBrush(QColor(0, 0, 0, dark ? 60 : 18));
            painter.drawRoundedRect(pill.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), m.pillRadius, m.pillRadius);
            painter.setBrush(dark ? QColor(255, 255, 255, 26) : QColor(Qt::white));
        } else {
            painter.setBrush(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.08));
        }
        painter.drawRoundedRect(pill, m.pillRadius, m.pillRadius);
    }
    const QFont font = ComponentStyle::font(12);
    painter.setFont(font);
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &option = m_options.at(i);
        const QRectF segment = rects.at(i);
        if (i != selected && i == m_hovered && option.isEnabled && isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::hoverFill(scheme));
            painter.drawRoundedRect(segment, m.pillRadius, m.pillRadius);
        }
        // The selected colour is tested first, so a chosen option keeps it even when that option
        // is disabled.
        const QColor color = i == selected ? ComponentStyle::primary()
            : option.isEnabled             ? ComponentStyle::secondary()
                                           : ComponentStyle::withAlpha(ComponentStyle::secondary(), 0.35);
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(option.title);
        const qreal contentWidth = textWidth + (option.icon.isEmpty() ? 0 : m.iconSize + 6);
        // Centres icon and title as one block. In a regular segment centred at 50, a title 40 wide
        // with its icon takes 58, so the icon starts at 21 and the title at 39.
        qreal x = segment.center().x() - contentWidth / 2;
        if (!option.icon.isEmpty()) {
            SymbolImage::paint(
                painter, QRectF(x, segment.center().y() - m.iconSize / 2, m.iconSize, m.iconSize), option.icon, color);
            x += m.iconSize + 6;
        }
        painter.setPen(color);
        painter.drawText(
            QRectF(x, segment.top(), textWidth + 1, segment.height()), Qt::AlignVCenter | Qt::AlignLeft, option.title);
        if (hasFocus() && i == m_focused && FocusVisibilityService::shared().showsFocusRings())
            FocusRing::paint(painter, segment, FocusRing::standard(m.pillRadius), Theme::accent());
    }
}

void SegmentedPills::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position());
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void SegmentedPills::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        choose(indexAt(event->position()));
}

void SegmentedPills::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // No further move events come once the pointer has left, so the hover has to be cleared here.
    m_hovered = -1;
    update();
}

void SegmentedPills::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(-1);
        return;
    case Qt::Key_Right:
        moveFocus(1);
        return;
    case Qt::Key_Space:
        // Holding Space down chooses once; the repeats are swallowed.
        if (!event->isAutoRepeat())
            choose(m_focused);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SegmentedPills::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus coming back starts at the chosen option, not where the arrow keys last left it.
    if (selectedIndex() >= 0)
        m_focused = selectedIndex();
    update();
}

void SegmentedPills::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace tessary
