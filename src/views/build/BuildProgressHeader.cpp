/*
 * Draws build progress as a percentage label and a bar painted by the widget itself. setProgress
 * stores the value as given, updates both labels and requests a repaint; the value is limited to
 * the range 0 to 1 only when fillWidth works out the bar.
 */
#include "views/build/BuildProgressHeader.h"

#include "ui/tokens/Theme.h"
#include "views/build/BuildViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessary {

BuildProgressHeader::BuildProgressHeader(QWidget *parent)
    : QWidget(parent)
    , m_percent(
          BuildViewStyle::label(percentText(0), BuildViewStyle::font(20, QFont::Light), BuildViewStyle::primaryText()))
    , m_done(BuildViewStyle::label(tr("Done"), BuildViewStyle::font(11), BuildViewStyle::secondaryText()))
{
    auto *column = new QVBoxLayout(this);
    // The bottom margin reserves the strip where paintEvent draws the bar, so the labels stay
    // clear of it.
    column->setContentsMargins(0, 0, 0, barHeight);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_percent, 0, Qt::AlignBaseline);
    row->addStretch(1);
    row->addWidget(m_done, 0, Qt::AlignBaseline);
    column->addLayout(row);
    m_done->hide();
}

void BuildProgressHeader::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_percent->setText(percentText(progress));
    m_done->setVisible(showsDone());
    update();
}

QString BuildProgressHeader::percentText(double progress)
{
    // Rounded to a whole number: 0.426 gives 43%. 0.996 already reads 100%, although Done waits
    // for 1.0.
    return QLocale().toString(std::round(progress * 100), 'f', 0) + QLocale().percent();
}

qreal BuildProgressHeader::fillWidth(qreal width, double progress)
{
    // On a bar 200 wide, 0.5 fills 100, 0.01 would fill 2 and is raised to 4, and 1.3 stops at
    // 200.
    return std::max(width * std::clamp(progress, 0.0, 1.0), minimumFill);
}

QString BuildProgressHeader::percentLabelText() const
{
    return m_percent->text();
}

bool BuildProgressHeader::showsDone() const
{
    return m_progress >= 1.0;
}

void BuildProgressHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, height() - barHeight, width(), barHeight);
    QColor trackColour = BuildViewStyle::primaryText();
    trackColour.setAlphaF(0.08f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
    painter.setBrush(Theme::accent());
    const QRectF fill(track.left(), track.top(), fillWidth(track.width(), m_progress), barHeight);
    painter.drawRoundedRect(fill, barHeight / 2.0, barHeight / 2.0);
}

} // namespace tessary
