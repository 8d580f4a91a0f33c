/*
 * Lays out and paints a row of tabs with an underline that slides to the selected one. Tab
 * rectangles are not stored: fit() decides how much of the row can be shown, layoutTabs() turns
 * that into rectangles, and painting, hit testing and the underline start from those. Clicks and
 * keys meet in select(), which emits selectionWritten, while setSelection() on its own moves the
 * underline without a signal. The two MotionDrivers hold the underline's left edge and width
 * without the scroll offset, so m_scroll is added when they are set and taken off when they are
 * read.
 */
#include "ui/components/UnderlineTabBar.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tessary {

namespace {

constexpr qreal iconSide = 12;
constexpr qreal labelSpacing = 6;
// Height kept free below the labels; the underline takes the lowest 2 pixels of it.
constexpr qreal underBand = 8;

QFont titleFont(const UnderlineTabBar::Item &item)
{
    return item.isMono ? ComponentStyle::monospaceFont(12) : ComponentStyle::font(13);
}

QFont countFont()
{
    return ComponentStyle::font(10);
}

qreal countBadgeWidth(qint64 count)
{
    // The text is centred in the badge, so the extra 10 leaves 5 on each side of the digits.
    return QFontMetricsF(countFont()).horizontalAdvance(QString::number(count)) + 10;
}

} // namespace

UnderlineTabBar::UnderlineTabBar(const QList<Item> &items, const QString &selection, qreal spacing, bool showsBorder,
    qreal horizontalInset, QWidget *parent)
    : QWidget(parent)
    , m_items(items)
    , m_selection(selection)
    , m_spacing(spacing)
    , m_showsBorder(showsBorder)
    , m_inset(horizontalInset)
    , m_lineLeft(new MotionDriver(this))
    , m_lineWidth(new MotionDriver(this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_lineLeft, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_lineWidth, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&FocusVisibilityService::shared(), &FocusVisibilityService::showsFocusRingsChanged, this,
        qOverload<>(&QWidget::update));
    // A selection that matches no tab gives -1, and the keyboard focus then begins at the first
    // tab.
    m_focused = std::max(0, indexOf(selection));
}

void UnderlineTabBar::setSelection(const QString &value)
{
    m_selection = value;
    placeUnderline(true);
    update();
}

qreal UnderlineTabBar::labelWidth(const Item &item, bool withCount) const
{
    qreal width = QFontMetricsF(titleFont(item)).horizontalAdvance(item.title);
    if (!item.icon.isEmpty())
        width += iconSide + labelSpacing;
    if (withCount && item.count > 0)
        width += labelSpacing + countBadgeWidth(item.count);
    // Rounded up so that the text is not cut: a title of 41.3 with an icon needs 41.3 + 12 + 6 =
    // 59.3 and gets 60.
    return std::ceil(width);
}

qreal UnderlineTabBar::rowWidth(bool withCounts) const
{
    // With the gap counted as a child, n tabs have n spacings between them, not n - 1: three tabs
    // with a spacing of 10 add 30.
    qreal width = 0;
    for (const Item &item : m_items)
        width += labelWidth(item, withCounts);
    // The flexible gap is a child of the row too.
    return width + m_spacing * qreal(m_items.size());
}

qreal UnderlineTabBar::labelHeight() const
{
    // Measured with the 13-point font for monospace tabs too, so tabs share one height and the
    // underline does not jump vertically.
    return std::ceil(std::max<qreal>(QFontMetricsF(ComponentStyle::font(13)).height(), iconSide)) + underBand;
}

UnderlineTabBar::Fit UnderlineTabBar::fit() const
{
    // Counts are given up first, and scrolling is the last resort. With 380 available, a row of
    // 420 with counts and 370 without them gives withoutCounts.
    const qreal available = width() - 2 * m_inset;
    if (rowWidth(true) <= available)
        return Fit::full;
    if (rowWidth(false) <= available)
        return Fit::withoutCounts;
    return Fit::scrolling;
}

bool UnderlineTabBar::showsCount(const Item &item) const
{
    return item.count > 0 && fit() == Fit::full;
}

QList<QRectF> UnderlineTabBar::layoutTabs(Fit f) const
{
    const bool withCounts = f == Fit::full;
    const qreal available = width() - 2 * m_inset;
    // The spare width pushes the trailing group to the right edge. With no inset, 200 available, a
    // spacing of 10, two leading tabs and one trailing tab of 50 each, the row takes 180 and 20 is
    // spare; the trailing tab starts at 120 + 20 + 10 = 150 and ends at 200.
    const qreal spare = f == Fit::scrolling ? 0 : std::max<qreal>(0, available - rowWidth(withCounts));
    QList<QRectF> rects(m_items.size());
    qreal x = m_inset - (f == Fit::scrolling ? m_scroll : 0);
    const qreal h = labelHeight();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Trailing tabs wait for the second pass, but each rectangle is stored at its item's own
        // index, so callers can use one index for both lists.
        if (m_items.at(i).alignTrailing)
            continue;
        const qreal w = labelWidth(m_items.at(i), withCounts);
        rects[i] = QRectF(x, 0, w, h);
        x += w + m_spacing;
    }
    // The gap, then the trailing group.
    x += spare + m_spacing;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items.at(i).alignTrailing)
            continue;
        const qreal w = labelWidth(m_items.at(i), withCounts);
        rects[i] = QRectF(x, 0, w, h);
        x += w + m_spacing;
    }
    return rects;
}

QList<QRectF> UnderlineTabBar::tabRects() const
{
    return layoutTabs(fit());
}

QRectF UnderlineTabBar::underlineRect() const
{
    const int index = indexOf(m_selection);
    if (index < 0)
        return {};
    const QRectF tab = tabRects().at(index);
    const QRectF target(tab.left(), tab.bottom() - 2, tab.width(), 2);
    // At rest the underline comes straight from the layout and follows the tab through changes of
    // width or fit. The drivers' values count only during a slide.
    if (!m_lineLeft->isRunning() && !m_lineWidth->isRunning())
        return target;
    return QRectF(
        m_lineLeft->value() - (fit() == Fit::scrolling ? m_scroll : 0), target.top(), m_lineWidth->value(), 2);
}

void UnderlineTabBar::placeUnderline(bool animated)
{
    const int index = indexOf(m_selection);
    if (index < 0)
        return;
    const QRectF tab = tabRects().at(index);
    const qreal left = tab.left() + (fit() == Fit::scrolling ? m_scroll : 0);
    // Without a width there is no earlier underline to slide from, so it is put in place at once.
    if (!animated || m_lineWidth->value() <= 0) {
        m_lineLeft->setValue(left);
        m_lineWidth->setValue(tab.width());
        return;
    }
    const MotionCurve selection = MotionCurve::easeOut(0.18);
    // Both drivers get the same curve, so the left edge and the width arrive together.
    m_lineLeft->animateTo(left, selection);
    m_lineWidth->animateTo(tab.width(), selection);
}

QSize UnderlineTabBar::sizeHint() const
{
    return { qCeil(rowWidth(true) + 2 * m_inset), qCeil(labelHeight()) };
}

QSize UnderlineTabBar::minimumSizeHint() const
{
    // Far smaller than the size hint, which lets a layout squeeze the bar until it drops the
    // counts or scrolls.
    return { qCeil(2 * m_inset + 40), qCeil(labelHeight()) };
}

int UnderlineTabBar::indexAt(const QPointF &point) const
{
    // Points in the spacing between tabs belong to none of them and give -1.
    const QList<QRectF> rects = tabRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(point))
            return i;
    }
    return -1;
}

int UnderlineTabBar::indexOf(const QString &value) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).value == value)
            return i;
    }
    return -1;
}

void UnderlineTabBar::select(int index)
{
    // This check lets callers pass the -1 of indexAt() directly, so a click beside the tabs does
    // nothing.
    if (index < 0 || index >= m_items.size())
        return;
    m_focused = index;
    setSelection(m_items.at(index).value);
    // Emitted even when the chosen tab was already selected.
    Q_EMIT selectionWritten(m_selection);
}

void UnderlineTabBar::handleTabHover(const QString &value, bool inside)
{
    // Leaving clears the hover only if it still belongs to that tab, so a late leave cannot wipe
    // out a newer enter.
    if (inside)
        m_hovered = value;
    else if (m_hovered == value)
        m_hovered.clear();
    update();
}

void UnderlineTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Fit f = fit();
    const QList<QRectF> rects = layoutTabs(f);
    // Keeps scrolled tabs and the underline from being painted into the side insets.
    painter.setClipRect(QRectF(m_inset, 0, width() - 2 * m_inset, height()));
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        const QRectF tab = rects.at(i);
        const bool highlighted = item.value == m_selection || item.value == m_hovered;
        const QColor color = highlighted ? ComponentStyle::primary() : ComponentStyle::secondary();
        const qreal contentHeight = tab.height() - underBand;
        qreal x = tab.left();
        if (!item.icon.isEmpty()) {
            SymbolImage::paint(
                painter, QRectF(x, (contentHeight - iconSide) / 2, iconSide, iconSide), item.icon, color);
            x += iconSide + labelSpacing;
        }
        const QFont font = titleFont(item);
        const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(item.title);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(x, 0, titleWidth + 1, contentHeight), Qt::AlignVCenter | Qt::AlignLeft, item.title);
        x += titleWidth;
        if (f == Fit::full && item.count > 0) {
            x += labelSpacing;
            const qreal badgeWidth = countBadgeWidth(item.count);
            const qreal badgeHeight = QFontMetricsF(countFont()).height() + 2;
            const QRectF badge(x, (contentHeight - badgeHeight) / 2, badgeWidth, badgeHeight);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.08));
            painter.drawRoundedRect(badge, 4, 4);
            painter.setFont(countFont());
            painter.setPen(ComponentStyle::secondary());
            painter.drawText(badge, Qt::AlignCenter, QString::number(item.count));
        }
        // m_focused can differ from the selection: arrow keys move the ring, and the selection
        // follows only on Space, Return or Enter.
        if (hasFocus() && i == m_focused && FocusVisibilityService::shared().showsFocusRings()) {
            FocusRing::Spec ring = FocusRing::standard(4);
            ring.padding = -3;
            FocusRing::paint(painter, tab, ring, Theme::accent());
        }
    }
    const QRectF line = underlineRect();
    if (!line.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent());
        painter.drawRoundedRect(line, 1, 1);
    }
    // The border runs the full width, insets included, so the clip has to go first.
    painter.setClipping(false);
    if (m_showsBorder)
        painter.fillRect(
            QRectF(0, height() - 1, width(), 1), ComponentStyle::withAlpha(ComponentStyle::primary(), 0.08));
}

void UnderlineTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position());
    const QString value = index >= 0 ? m_items.at(index).value : QString();
    if (value == m_hovered)
        return;
    if (!m_hovered.isEmpty())
        handleTabHover(m_hovered, false);
    if (!value.isEmpty())
        handleTabHover(value, true);
}

void UnderlineTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The tab under the pointer at release counts, wherever the button was pressed.
    if (event->button() == Qt::LeftButton)
        select(indexAt(event->position()));
}

void UnderlineTabBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_hovered.isEmpty())
        handleTabHover(m_hovered, false);
}

void UnderlineTabBar::wheelEvent(QWheelEvent *event)
{
    if (fit() != Fit::scrolling) {
        // A row that fits has nothing to scroll, so the event is left to the default handling and
        // can reach a parent.
        QWidget::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    // Horizontal movement wins when there is any. A usual wheel notch of 120 moves the row by 30
    // pixels.
    const qreal step = (delta.x() != 0 ? delta.x() : delta.y()) / 4.0;
    const qreal maximum = std::max<qreal>(0, rowWidth(false) - (width() - 2 * m_inset));
    m_scroll = std::clamp(m_scroll - step, 0.0, maximum);
    // The tabs jump with the scroll, so the underline is set without a slide.
    placeUnderline(false);
    update();
    event->accept();
}

void UnderlineTabBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        m_focused = std::max(0, m_focused - 1);
        update();
        return;
    case Qt::Key_Right:
        // The focus stops at either end and does not wrap. With no tabs this gives -1, which
        // select() turns away.
        m_focused = std::min(int(m_items.size()) - 1, m_focused + 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding the key down selects once; the repeats are swallowed.
        if (!event->isAutoRepeat())
            select(m_focused);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void UnderlineTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Once the row fits, the old offset is dropped, so a later return to scrolling starts from the
    // left.
    if (fit() != Fit::scrolling)
        m_scroll = 0;
    // Tab positions depend on the width, so the underline is placed again here, without a slide.
    placeUnderline(false);
}

} // namespace tessary
