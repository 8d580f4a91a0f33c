/*
 * Paints one capsule per day and animates how the capsules appear. Samples are stored as given and
 * sorted into days only in paintEvent(), so the range of days follows the current date at each
 * repaint. One opacity driver per tick and a shared grey driver hold the animation state; their
 * value changes schedule repaints, and paintEvent() mixes the values into the colours.
 */
#include "views/projects/cells/HealthTickStrip.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/MotionCurve.h"
#include "ui/tokens/MotionDriver.h"
#include "views/projects/cells/CellStyle.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tessary {

HealthTickStrip::HealthTickStrip(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    for (auto &driver : m_opacity) {
        driver = new MotionDriver(this, 1);
        connect(driver, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    }
    m_grey = new MotionDriver(this, 0);
    connect(m_grey, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
}

HealthTickStrip::Ticks HealthTickStrip::ticks(const QList<HealthSample> &samples, const QDate &today)
{
    QHash<QDate, double> byDay;
    // insert() replaces the entry of the same day. Days are counted in local time, to match the
    // local `today` that paintEvent() passes in.
    for (const HealthSample &sample : samples)
        byDay.insert(sample.date.toLocalTime().date(), sample.score);
    Ticks result {};
    for (int i = 0; i < tickCount; ++i) {
        // An invalid `today` gives invalid days, which leaves every tick empty.
        const QDate day = today.addDays(i - (tickCount - 1));
        if (day.isValid())
            if (const auto it = byDay.constFind(day); it != byDay.constEnd())
                result[size_t(i)] = it.value();
    }
    return result;
}

void HealthTickStrip::setSamples(const QList<HealthSample> &samples)
{
    if (samples == m_samples)
        return;
    m_samples = samples;
    replayReveal();
}

void HealthTickStrip::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    m_grey->animateTo(refreshing ? 1 : 0, MotionCurve::spring(0.3, 0.85));
    if (!refreshing)
        replayReveal();
}

void HealthTickStrip::replayReveal()
{
    if (!MotionDriver::animationsEnabled())
        return; // stills show the ticks at once
    // All ticks vanish at once, then fade back in one after another on the next turn of the loop.
    m_revealed = false;
    for (auto *driver : m_opacity)
        driver->setValue(0);
    update();
    // The ticks start 20 ms apart, the last one after 380 ms. With `this` as context, pending
    // timers are dropped when the strip is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_revealed = true;
        for (int i = 0; i < tickCount; ++i)
            QTimer::singleShot(
                20 * i, this, [this, i] { m_opacity[size_t(i)]->animateTo(1, MotionCurve::spring(0.3, 0.85)); });
    });
}

void HealthTickStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double grey = m_grey->value();
    painter.setOpacity(1 - 0.4 * grey);
    const Ticks values = ticks(m_samples, QDate::currentDate());
    for (int i = 0; i < tickCount; ++i) {
        QColor color = values[size_t(i)] ? CellStyle::healthScoreColor(*values[size_t(i)])
                                         : ComponentStyle::withAlpha(ComponentStyle::primary(), 0.12);
        if (grey > 0) {
            const int luma = qGray(color.rgb());
            // Moves each channel towards the grey of equal brightness, by 85 % at full grey: red
            // 1.0 with a luma of 0.5 ends at 0.575.
            color = QColor::fromRgbF(float(color.redF() + (luma / 255.0 - color.redF()) * 0.85 * grey),
                float(color.greenF() + (luma / 255.0 - color.greenF()) * 0.85 * grey),
                float(color.blueF() + (luma / 255.0 - color.blueF()) * 0.85 * grey), color.alphaF());
        }
        // Multiplying keeps faint days faint during the reveal: 0.12 at half opacity gives 0.06.
        color.setAlphaF(float(color.alphaF() * m_opacity[size_t(i)]->value()));
        QPainterPath capsule;
        // Ticks are 2 wide at steps of 4, so the last runs from 76 to 78, the width in sizeHint().
        capsule.addRoundedRect(QRectF(i * 4, 0, 2, height()), 1, 1);
        painter.fillPath(capsule, color);
    }
}

} // namespace tessary
