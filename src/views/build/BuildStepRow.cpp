/*
 * Shows one build step as a row and updates it from the data it is handed. The constructor builds
 * the labels and layout once; it calls refresh, and so does setStep when something differs, to
 * derive text, visibility, tooltip and opacity from m_step. The badge is no child widget:
 * paintEvent draws it into the left margin that the layout leaves free, reading the same m_step.
 * The static compactDetail and durationText decide which text a status yields.
 */
#include "views/build/BuildStepRow.h"

#include "ui/components/RowHover.h"
#include "ui/components/ShimmerText.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"
#include "views/build/BuildViewStyle.h"
#include "views/build/ElidedLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Status = BuildStep::StepStatus::Case;

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 8;

QFont titleFont()
{
    return BuildViewStyle::font(12);
}

} // namespace

BuildStepRow::BuildStepRow(const BuildStep &step, int stepNumber, bool isCurrentStep, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
    , m_stepNumber(stepNumber)
    , m_isCurrentStep(isCurrentStep)
    , m_title(new ElidedLabel)
    , m_detail(new ElidedLabel)
    , m_failure(new QLabel)
    , m_duration(BuildViewStyle::label(QString(), BuildViewStyle::monospacedFont(10), BuildViewStyle::tertiaryText()))
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    m_title->setFont(titleFont());
    m_detail->setFont(BuildViewStyle::font(10));
    m_failure->setFont(BuildViewStyle::font(10));
    m_failure->setTextFormat(Qt::PlainText);
    // Wrapped text asks for no width of its own, so a long failure never widens the column.
    m_failure->setWordWrap(true);
    m_failure->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Caps the label at two lines of its font plus a spare pixel; with a line spacing of 13 that
    // is 27. It comes after setFont because the metrics are read here once.
    m_failure->setMaximumHeight(m_failure->fontMetrics().lineSpacing() * 2 + 1);
    BuildViewStyle::setTextColor(m_failure, BuildViewStyle::failureText());
    auto *row = new QHBoxLayout(this);
    // Reserves the badge's place: 10 + 18 + 8 = 36 pixels stay free on the left, and paintEvent
    // draws the badge 10 pixels in, so the two must change together. The vertical margins are 0
    // because sizeHint accounts for the padding.
    row->setContentsMargins(horizontalPadding + badgeSize + 8, 0, horizontalPadding, 0);
    row->setSpacing(8);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    text->addWidget(m_failure);
    // This must stay the first item of the row, since refresh finds the text column through
    // itemAt(0) to insert the shimmer.
    row->addLayout(text, 1);
    row->addWidget(m_duration, 0, Qt::AlignVCenter);
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    m_detail->setTextInteractionFlags(Qt::NoTextInteraction);
    m_failure->setTextInteractionFlags(Qt::NoTextInteraction);
    setGraphicsEffect(m_opacity);
    refresh();
    // The hover highlight pads the row above and below.
    new RowHover(this, verticalPadding, 0);
}

void BuildStepRow::setStep(const BuildStep &step, int stepNumber, bool isCurrentStep)
{
    // Compared before the members are overwritten, so an unchanged step costs no relayout or
    // repaint. A field that refresh or paintEvent starts to use has to join this comparison, or
    // its change would not show until another field differs.
    const bool same = m_step.id == step.id && m_step.name == step.name && m_step.status == step.status
        && m_step.duration == step.duration && m_step.resultDetail == step.resultDetail
        && m_step.stepDescription == step.stepDescription && m_stepNumber == stepNumber
        && m_isCurrentStep == isCurrentStep;
    m_step = step;
    m_stepNumber = stepNumber;
    m_isCurrentStep = isCurrentStep;
    if (!same)
        refresh();
}

std::optional<QString> BuildStepRow::compactDetail(const BuildStep &step)
{
    switch (step.status.which()) {
    case Status::running:
        return step.stepDescription;
    case Status::completed:
        return step.resultDetail.value_or(step.stepDescription);
    case Status::failed:
        return step.status.failureReason();
    case Status::pending:
    case Status::skipped:
        break;
    }
    return std::nullopt;
}

std::optional<QString> BuildStepRow::durationText(const BuildStep &step)
{
    if (step.status.which() != Status::completed || !step.duration)
        return std::nullopt;
    // Seconds with one decimal, however long the step took: 75.04 becomes "75.0s".
    return QString::asprintf("%.1fs", *step.duration);
}

QString BuildStepRow::detailText() const
{
    // isHidden reads the label's own flag, so the answer holds even before the window is shown. A
    // hidden label may still carry the text of an earlier status, which is why visibility is
    // checked first.
    if (!m_failure->isHidden())
        return m_failure->text();
    return m_detail->isHidden() ? QString() : m_detail->text();
}

QString BuildStepRow::durationLabelText() const
{
    return m_duration->isHidden() ? QString() : m_duration->text();
}

qreal BuildStepRow::rowOpacity() const
{
    return m_opacity->opacity();
}

void BuildStepRow::refresh()
{
    const Status status = m_step.status.which();
    const bool running = status == Status::running;
    if (running) {
        // The shimmer gets its text at construction, so a new name means a new widget. The name is
        // kept as a dynamic property to tell a rename from an ordinary refresh, which leaves the
        // running widget alone.
        if (!m_shimmer || m_shimmer->property("name").toString() != m_step.name) {
            delete m_shimmer;
            m_shimmer = new ShimmerText(m_step.name, titleFont(), BuildViewStyle::secondaryText(),
                BuildViewStyle::primaryText(), 5.0, 0.3, this);
            m_shimmer->setProperty("name", m_step.name);
            static_cast<QVBoxLayout *>(m_title->parentWidget()->layout()->itemAt(0)->layout())
                ->insertWidget(0, m_shimmer);
        }
        m_shimmer->show();
        m_title->hide();
    } else {
        delete m_shimmer;
        m_shimmer = nullptr;
        m_title->show();
    }
    m_title->setText(m_step.name);
    BuildViewStyle::setTextColor(m_title, BuildViewStyle::primaryText());

    const std::optional<QString> detail = compactDetail(m_step);
    const bool failed = status == Status::failed;
    // A failure on at most two lines, any other detail on one.
    m_failure->setVisible(failed && detail && !detail->isEmpty());
    m_detail->setVisible(!failed && detail && !detail->isEmpty());
    QLabel *shown = failed ? m_failure : m_detail;
    // The failure label gets the whole message and wraps it; other details keep only what precedes
    // the first newline, so a result of two lines shows its first. The tooltip carries the full
    // text either way.
    shown->setText(detail ? (failed ? *detail : detail->section(u'\n', 0, 0)) : QString());
    shown->setToolTip(detail.value_or(QString()));
    BuildViewStyle::setTextColor(m_detail, BuildViewStyle::tertiaryText());
    const std::optional<QString> duration = durationText(m_step);
    m_duration->setVisible(duration.has_value());
    m_duration->setText(duration.value_or(QString()));

    // The effect covers the painted badge as well as the labels, so the whole row fades together.
    m_opacity->setOpacity(status == Status::pending || status == Status::skipped ? 0.45 : 1.0);
    setAccessibleName(tr("Step %1: %2").arg(m_stepNumber).arg(m_step.name));
    setAccessibleDescription(QString());
    updateGeometry();
    update();
}

QSize BuildStepRow::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // Leaves room for the badge and its padding: at least 18 + 2 * 8 = 34 pixels, even when a lone
    // title needs less.
    hint.setHeight(std::max(hint.height(), badgeSize + 2 * verticalPadding));
    return hint;
}

void BuildStepRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(horizontalPadding, (height() - badgeSize) / 2.0, badgeSize, badgeSize);
    const Status status = m_step.status.which();
    const QColor accent = Theme::accent();
    const QColor faint = [] {
        QColor colour = BuildViewStyle::secondaryText();
        colour.setAlphaF(colour.alphaF() * 0.3f);
        return colour;
    }();
    QColor mark;
    QString symbol;
    switch (status) {
    case Status::completed:
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(badge);
        mark = Theme::onAccent();
        symbol = QStringLiteral("checkmark");
        break;
    case Status::failed:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::dangerColor().resolved());
        painter.drawEllipse(badge);
        mark = Qt::white;
        symbol = QStringLiteral("xmark");
        break;
    case Status::running:
    case Status::pending:
    case Status::skipped:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(status == Status::running ? accent : faint, 1.5));
        // A pen straddles the path it strokes, so the circle shrinks by half of 1.5 on each side
        // to keep the outline inside the badge.
        painter.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
        mark = status == Status::running ? accent : BuildViewStyle::secondaryText();
        break;
    }
    if (!symbol.isEmpty()) {
        const QRectF glyph(badge.center() - QPointF(5, 5), QSizeF(10, 10));
        SymbolImage::paint(painter, glyph, symbol, mark);
    } else {
        painter.setPen(mark);
        painter.setFont(BuildViewStyle::font(10));
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_stepNumber));
    }
}

void BuildStepRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace tessary
