/*
 * Builds one entry of the wizard's step list by placing a painted marker beside a text label. The
 * step state is fixed at construction: it picks the label's colour and is copied into the marker,
 * which chooses its drawing from it on each paint. Only the label text can change afterwards.
 */
#include "views/wizard/WizardStepRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/Theme.h"
#include "views/wizard/WizardStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tessary {

class WizardStepRow::Marker : public QWidget
{
public:
    Marker(int number, StepState state, QWidget *parent)
        : QWidget(parent)
        , m_number(number)
        , m_state(state)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = Theme::accent();
        // The inset is half the 1.5 pen width, so the ring's outer edge meets the border of the
        // 24-pixel widget instead of being clipped by it.
        const QRectF circle = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        if (m_state == StepState::complete) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawEllipse(QRectF(rect()));
        }
        const QColor ring
            = m_state == StepState::upcoming ? ComponentStyle::withAlpha(ComponentStyle::secondary(), 0.3) : accent;
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        // Returns before the number is drawn, so a completed step shows only the check. The
        // 11-pixel symbol is centred: 6.5 + 11 + 6.5 = 24.
        if (m_state == StepState::complete) {
            SymbolImage::paint(painter, QRectF(6.5, 6.5, 11, 11), QStringLiteral("checkmark"), Theme::onAccent());
            return;
        }
        painter.setPen(m_state == StepState::active ? accent : ComponentStyle::secondary());
        painter.setFont(ComponentStyle::font(12));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    StepState m_state;
};

WizardStepRow::WizardStepRow(int number, const QString &label, StepState state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new Marker(number, state, this));
    m_label = WizardStyle::label(
        label, 13, state == StepState::upcoming ? ComponentStyle::secondary() : ComponentStyle::primary(), false, this);
    // The stretch of 1 hands the spare width to the label, while the marker keeps its fixed size.
    layout->addWidget(m_label, 1);
}

void WizardStepRow::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString WizardStepRow::label() const
{
    return m_label->text();
}

} // namespace tessary
