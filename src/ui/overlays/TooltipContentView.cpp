/*
 * Sizes and paints the bubble around a tooltip's content. The constructor settles everything once:
 * it measures the content, decides whether it must scroll, and stores the content size from which
 * `bubbleRect` and `sizeHint` are derived. Painting uses the same rectangle, so panel, content and
 * widget size stay in step. Pointer moves over the widget go to an optional callback.
 */
#include "ui/overlays/TooltipContentView.h"

#include "ui/components/ComponentStyle.h"
#include "ui/overlays/TooltipPlacement.h"
#include "ui/tokens/Theme.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>

namespace tessary {

namespace {

// The content's natural size when it may be at most `maxWidth` wide.
QSize naturalSize(QWidget *content, int maxWidth)
{
    // Counts the minimum size too, which is how the width set on a label in the constructor takes
    // effect.
    const QSize hint = content->sizeHint().expandedTo(content->minimumSize());
    const int width = std::min(hint.width(), maxWidth);
    // Wrapped content grows taller as it narrows, so its height is asked for at the capped width;
    // the plain hint would be too low.
    if (content->hasHeightForWidth())
        return { width, content->heightForWidth(width) };
    if (content->layout() && content->layout()->hasHeightForWidth())
        return { width, content->layout()->totalHeightForWidth(width) };
    return { width, hint.height() };
}

} // namespace

TooltipContentView::TooltipContentView(QWidget *content, const TooltipConfiguration &configuration, TooltipPosition,
    std::function<void(bool)> onHoverChange, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_shown(content)
    , m_configuration(configuration)
    , m_onHoverChange(std::move(onHoverChange))
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (auto *label = qobject_cast<QLabel *>(content)) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With word wrap a label asks for less than its one-line width; it only wraps when too wide.
        const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        // A line measuring 120 gets 122, while one of 400 under a limit of 250 gets 250 and wraps.
        label->setMinimumWidth(std::min(oneLine, int(configuration.maxWidth)));
    }
    const int maxWidth = int(configuration.maxWidth);
    const QSize natural = naturalSize(content, maxWidth);
    m_scrolls = natural.height() > configuration.maxHeight;
    if (m_scrolls) {
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        scroll->setWidget(content);
        m_shown = scroll;
        // Scrolling content takes the full limits, even if its natural width is smaller.
        m_contentSize = QSize(maxWidth, int(configuration.maxHeight));
    } else {
        content->setParent(this);
        m_contentSize = natural;
    }
    // Needs `m_contentSize`, so it comes after both branches.
    const QRect bubble = bubbleRect();
    m_shown->setGeometry(bubble.adjusted(int(configuration.horizontalPadding), int(configuration.verticalPadding),
        -int(configuration.horizontalPadding), -int(configuration.verticalPadding)));
    resize(sizeHint());
}

QRect TooltipContentView::bubbleRect() const
{
    const int margin = int(TooltipPlacement::bubbleMargin);
    // The limits apply to the content alone. Scrolling text of 250 by 200 with padding 12 and 10
    // makes a bubble of 274 by 220, and a widget of 306 by 252 with the 16-point margins.
    const QSize bubble(m_contentSize.width() + 2 * int(m_configuration.horizontalPadding),
        m_contentSize.height() + 2 * int(m_configuration.verticalPadding));
    return { QPoint(margin, margin), bubble };
}

QSize TooltipContentView::sizeHint() const
{
    const int margin = int(TooltipPlacement::bubbleMargin);
    return bubbleRect().size() + QSize(2 * margin, 2 * margin);
}

void TooltipContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bubble = bubbleRect();
    painter.setPen(Qt::NoPen);
    // Builds the soft shadow from six overlapping layers, from the widest and faintest to the
    // narrowest and strongest. The widest spreads 4 and all are shifted down by 4, so the shadow
    // reaches 8 below the bubble, within the margin.
    for (int i = 6; i >= 1; --i) {
        const qreal spread = 8.0 * i / 6 / 2;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(0.15 / 6 * 1.5 * (1.0 - qreal(i - 1) / 6))));
        painter.drawRoundedRect(
            bubble.translated(0, 4).adjusted(-spread, -spread, spread, spread), 8 + spread, 8 + spread);
    }
    // A translucent fill in place of a blur of what lies behind.
    QColor fill = Theme::windowBackground();
    fill.setAlphaF(0.96f);
    painter.setBrush(fill);
    painter.drawRoundedRect(bubble, 8, 8);
    painter.setPen(QPen(Theme::border(), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the hairline stays inside the bubble's edge.
    painter.drawRoundedRect(bubble.adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
}

void TooltipContentView::enterEvent(QEnterEvent *event)
{
    if (m_onHoverChange)
        m_onHoverChange(true);
    QWidget::enterEvent(event);
}

void TooltipContentView::leaveEvent(QEvent *event)
{
    if (m_onHoverChange)
        m_onHoverChange(false);
    QWidget::leaveEvent(event);
}

} // namespace tessary
