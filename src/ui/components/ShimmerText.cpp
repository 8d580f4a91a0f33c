/*
 * Paints a text in its base colour and, unless motion is reduced, a second copy in the shimmer
 * colour seen only through a moving band. A timer merely asks for repaints about every 16 ms; each
 * paint works out the band's place afresh from now(), so late or dropped frames do not slow the
 * sweep. The timer runs only between show and hide.
 */
#include "ui/components/ShimmerText.h"

#include "ui/tokens/AccessibilitySettings.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tessary {

namespace {

// Seconds from 1970 to 2001-01-01, the reference date of the band's clock.
constexpr double referenceOffset = 978307200.0;

} // namespace

ShimmerText::ShimmerText(const QString &text, const QFont &font, const QColor &baseColor, const QColor &shimmerColor,
    double duration, double shimmerWidth, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_base(baseColor)
    , m_shimmer(shimmerColor)
    , m_duration(duration)
    , m_shimmerWidth(shimmerWidth)
    , m_frame(new QTimer(this))
{
    m_frame->setInterval(16);
    connect(m_frame, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double ShimmerText::bandPosition(double seconds, double duration, double shimmerWidth)
{
    if (duration <= 0)
        return -1;
    // The phase runs from 0 to just under 1 in each period. With a duration of 2 and a shimmer
    // width of 0.5, second 1 gives phase 0.5 and position 2.5 * 0.5 - 1 = 0.25.
    const double phase = std::fmod(seconds, duration) / duration;
    return (2 + shimmerWidth) * phase - 1;
}

bool ShimmerText::showsShimmer() const
{
    return !AccessibilitySettings::reduceMotion();
}

void ShimmerText::setClockOverride(std::optional<double> seconds)
{
    // An empty value hands the band back to the wall clock.
    m_clockOverride = seconds;
    update();
}

QSize ShimmerText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return { metrics.horizontalAdvance(m_text) + 1, metrics.height() };
}

double ShimmerText::now() const
{
    if (m_clockOverride)
        return *m_clockOverride;
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - referenceOffset;
}

void ShimmerText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_base);
    const QRect area = rect();
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, m_text);
    if (!showsShimmer())
        return;
    const qreal textWidth = std::min<qreal>(area.width(), QFontMetricsF(m_font).horizontalAdvance(m_text));
    const qreal bandWidth = textWidth * m_shimmerWidth;
    const qreal left = textWidth * bandPosition(now(), m_duration, m_shimmerWidth);
    // Skips the costly layer while the band lies wholly outside the text.
    if (bandWidth <= 0 || left >= textWidth || left + bandWidth <= 0)
        return;
    // The shimmer colour drawn through the band: the band's opacity is the mask.
    QImage layer(area.size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // The image is sized in device pixels; with the ratio set, painting on it uses the widget's
    // own coordinates and stays sharp on scaled screens.
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    {
        QPainter text(&layer);
        text.setFont(m_font);
        text.setPen(m_shimmer);
        text.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, m_text);
        // DestinationIn keeps what is already drawn in proportion to the opacity of what comes
        // next. It needs the separate layer: used on the widget, it would also cut away the base
        // text.
        text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient band(left, 0, left + bandWidth, 0);
        band.setColorAt(0, Qt::transparent);
        band.setColorAt(0.3, Qt::white);
        band.setColorAt(0.7, Qt::white);
        band.setColorAt(1, Qt::transparent);
        text.fillRect(QRectF(area), band);
    }
    painter.drawImage(0, 0, layer);
}

void ShimmerText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (showsShimmer())
        m_frame->start();
}

void ShimmerText::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frame->stop();
}

} // namespace tessary
