/*
 * Draws a picker option's detail card and lengthens its bars by one shared progress value. The
 * first showEvent takes m_reveal from 0 to 1, each change of that value repaints the card, and
 * paintEvent gets the bar lengths through fillWidth. sizeHint and paintEvent add up the same gaps
 * and line heights separately, so a change to the spacing must be made in both.
 */
#include "ui/pickers/StatGraphFlyout.h"

#include "ui/components/ComponentStyle.h"
#include "ui/menus/MenuDismissalClock.h"
#include "ui/tokens/AccessibilitySettings.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"

#include <QFontMetrics>
#include <QPainter>

namespace tessary {

namespace {

constexpr qreal titleSize = 13;
constexpr qreal subtitleSize = 11;
constexpr qreal labelSize = 10;

int lineHeight(qreal pixelSize)
{
    return QFontMetrics(ComponentStyle::font(pixelSize)).height();
}

} // namespace

StatGraphFlyout::StatGraphFlyout(PickerOptionDetail detail, bool shownByKey, QWidget *parent)
    : QWidget(parent)
    , m_detail(std::move(detail))
    , m_shownByKey(shownByKey)
    , m_reveal(new MotionDriver(this, 0))
{
    // QWidget::update is overloaded; qOverload<> picks the version without arguments.
    connect(m_reveal, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

qreal StatGraphFlyout::fillWidth(double value, double revealProgress, qreal trackWidth)
{
    // With a 176-point track, a value of 0.5 gives 88 when fully revealed and 44 halfway. At
    // progress 0 the product is 0, so the 4-point stub shows; a stat of 0 keeps that stub.
    return std::max(stubWidth, trackWidth * value * revealProgress);
}

qreal StatGraphFlyout::fillWidth(qsizetype bar) const
{
    // QList::value returns a default bar for an index out of range, so such an index yields the
    // stub width instead of failing.
    return fillWidth(m_detail.bars.value(bar).value, m_reveal->value(), cardWidth - 2 * padding);
}

int StatGraphFlyout::barsTop() const
{
    int y = padding + lineHeight(titleSize);
    if (m_detail.subtitle)
        y += 1 + lineHeight(subtitleSize);
    // The 8-point gap belongs to the bars and is dropped when there are none.
    return m_detail.bars.isEmpty() ? y : y + 8;
}

QSize StatGraphFlyout::sizeHint() const
{
    int height = barsTop();
    // Each bar takes its caption, 2 points and the 5-point track, with 6 points between bars but
    // none before the first. Two bars with captions of height h take 2h + 20.
    for (qsizetype i = 0; i < m_detail.bars.size(); ++i)
        height += (i ? 6 : 0) + lineHeight(labelSize) + 2 + int(trackHeight);
    return QSize(cardWidth, height + padding);
}

void StatGraphFlyout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event every time the card is shown; the flag lets only the first one start
    // the reveal.
    if (m_revealed)
        return;
    m_revealed = true;
    if (MenuDismissalClock::isWithinReopenWindow() || m_shownByKey || AccessibilitySettings::reduceMotion())
        m_reveal->setValue(1);
    else
        m_reveal->animateTo(1, Motion::popover().delayed(0.03));
}

void StatGraphFlyout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inner = cardWidth - 2 * padding;
    int y = padding;
    painter.setFont(ComponentStyle::font(titleSize));
    painter.setPen(ComponentStyle::primary());
    painter.drawText(
        QRect(padding, y, int(inner), lineHeight(titleSize)), Qt::AlignLeft | Qt::AlignVCenter, m_detail.title);
    y += lineHeight(titleSize);
    if (m_detail.subtitle) {
        y += 1;
        painter.setFont(ComponentStyle::font(subtitleSize));
        painter.setPen(ComponentStyle::secondary());
        painter.drawText(QRect(padding, y, int(inner), lineHeight(subtitleSize)), Qt::AlignLeft | Qt::AlignVCenter,
            *m_detail.subtitle);
    }
    // Taking the position from barsTop keeps the first bar where sizeHint counted it.
    y = barsTop();
    for (qsizetype i = 0; i < m_detail.bars.size(); ++i) {
        const PickerStatBar &bar = m_detail.bars.at(i);
        if (i)
            y += 6;
        painter.setFont(ComponentStyle::font(labelSize));
        painter.setPen(ComponentStyle::secondary());
        painter.drawText(
            QRect(padding, y, int(inner), lineHeight(labelSize)), Qt::AlignLeft | Qt::AlignVCenter, bar.label);
        y += lineHeight(labelSize) + 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.08));
        const QRectF track(padding, y, inner, trackHeight);
        painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
        painter.setBrush(bar.color);
        painter.drawRoundedRect(QRectF(padding, y, fillWidth(i), trackHeight), trackHeight / 2, trackHeight / 2);
        y += int(trackHeight);
    }
}

} // namespace tessary
