/*
 * Shows a project's newest health score as text beside a strip of ticks. Both setters drop
 * unchanged values, pass new ones on to the strip and end in refresh(), which rebuilds the label's
 * text, font, colour and blur from m_samples and m_refreshing. Since refresh() works from those
 * two fields alone, samples and refresh state may arrive in either order.
 */
#include "views/projects/cells/HealthCell.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/StatusTones.h"
#include "views/projects/cells/CellStyle.h"
#include "views/projects/cells/HealthTickStrip.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

HealthCell::HealthCell(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_strip = new HealthTickStrip(this);
    row->addWidget(m_strip);
    m_label = new QLabel(this);
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_label);
    row->addStretch(1);
    refresh();
}

QString HealthCell::scoreText(const QList<HealthSample> &samples)
{
    if (samples.isEmpty())
        return QStringLiteral("—");
    // The last entry counts as the newest; its date is not looked at.
    return QString::asprintf("%.1f %%", 100 * samples.last().score);
}

void HealthCell::setSamples(const QList<HealthSample> &samples)
{
    if (samples == m_samples)
        return;
    m_samples = samples;
    m_strip->setSamples(samples);
    refresh();
}

void HealthCell::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    m_strip->setRefreshing(refreshing);
    refresh();
}

void HealthCell::refresh()
{
    m_label->setText(scoreText(m_samples));
    QColor color = ComponentStyle::tertiary();
    QFont font = ComponentStyle::font(11, QFont::Normal);
    if (!m_samples.isEmpty()) {
        font = ComponentStyle::monospaceFont(11, QFont::Normal);
        const QColor scoreColor = CellStyle::healthScoreColor(m_samples.last().score);
        // A score in the success colour is shown in the quieter secondary colour, so only other
        // scores stand out.
        color = scoreColor == Theme::successColor().resolved() ? ComponentStyle::secondary() : scoreColor;
    }
    if (m_refreshing)
        color = ComponentStyle::withAlpha(color, 0.45);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
    if (m_refreshing) {
        // setGraphicsEffect() deletes the effect it replaces, so repeated refreshes do not pile up
        // blurs, and nullptr removes the last one.
        auto *blur = new QGraphicsBlurEffect(m_label);
        blur->setBlurRadius(3.5);
        m_label->setGraphicsEffect(blur);
    } else {
        m_label->setGraphicsEffect(nullptr);
    }
}

} // namespace tessary
