/*
 * Lists the enabled build steps that were reached, or all enabled ones once complete, with a
 * closing line counting the rest. The constructor and setSteps store their input and call rebuild,
 * which discards the rows and makes new ones with the help of visibleSteps, rowState and
 * rowDetail. The first showEvent calls reveal, which fades in rows that rebuild made transparent;
 * m_revealed records this, so rows rebuilt later appear at once.
 */
#include "views/build/ProvisioningChecklist.h"

#include "ui/components/SymbolView.h"
#include "ui/tokens/MotionDriver.h"
#include "views/build/BuildViewStyle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Status = BuildStep::StepStatus::Case;
using RowState = ProvisioningRow::RowState;

QList<BuildStep> enabledSteps(const QList<BuildStep> &steps)
{
    QList<BuildStep> result;
    for (const BuildStep &step : steps) {
        if (step.isEnabled)
            result.append(step);
    }
    return result;
}

} // namespace

ProvisioningChecklist::ProvisioningChecklist(
    const QList<BuildStep> &steps, bool isComplete, bool staggersIn, QWidget *parent)
    : QWidget(parent)
    , m_steps(steps)
    , m_isComplete(isComplete)
    , m_staggersIn(staggersIn)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    rebuild();
}

void ProvisioningChecklist::setSteps(const QList<BuildStep> &steps, bool isComplete)
{
    m_steps = steps;
    m_isComplete = isComplete;
    rebuild();
}

QList<BuildStep> ProvisioningChecklist::visibleSteps(const QList<BuildStep> &steps, bool isComplete)
{
    const QList<BuildStep> enabled = enabledSteps(steps);
    if (isComplete)
        return enabled;
    // Finds the last step that has left pending; everything up to it is shown, even a pending step
    // in between. With completed, pending, running, pending, last is 2 and three rows result. With
    // none started it stays -1 and the list is empty.
    qsizetype last = -1;
    for (qsizetype i = 0; i < enabled.size(); ++i) {
        if (enabled.at(i).status.which() != Status::pending)
            last = i;
    }
    return enabled.first(last + 1);
}

ProvisioningRow::RowState ProvisioningChecklist::rowState(const BuildStep &step, bool isComplete)
{
    switch (step.status.which()) {
    case Status::pending:
        return RowState::pending;
    case Status::running:
        // No row is shown as in progress: a step still marked running counts as done in a complete
        // run and as failed otherwise.
        return isComplete ? RowState::done : RowState::failed;
    case Status::completed:
        return step.completionWarning ? RowState::warning : RowState::done;
    case Status::skipped:
        return RowState::skipped;
    case Status::failed:
        break;
    }
    return RowState::failed;
}

std::optional<QString> ProvisioningChecklist::rowDetail(const BuildStep &step)
{
    switch (step.status.which()) {
    case Status::completed:
        // A warning takes the place of the result, matching the warning state that rowState gives
        // the same step.
        if (step.completionWarning)
            return step.completionWarning;
        return step.resultDetail;
    case Status::skipped:
        return step.resultDetail ? tr("Skipped: %1").arg(*step.resultDetail) : tr("Skipped");
    case Status::pending:
    case Status::running:
    case Status::failed:
        break;
    }
    return std::nullopt;
}

QString ProvisioningChecklist::notRunText(qsizetype count)
{
    if (count <= 0)
        return QString();
    return count == 1 ? tr("1 more step didn't run") : tr("%1 more steps didn't run").arg(count);
}

QString ProvisioningChecklist::notRunLineText() const
{
    return m_notRunLabel ? m_notRunLabel->text() : QString();
}

void ProvisioningChecklist::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Deleting a widget also removes it from the layout, so new rows do not line up behind old
    // ones. The label is a child of m_notRun and goes with it, hence both pointers are cleared.
    qDeleteAll(m_rows);
    m_rows.clear();
    delete m_notRun;
    m_notRun = nullptr;
    m_notRunLabel = nullptr;

    const QList<BuildStep> visible = visibleSteps(m_steps, m_isComplete);
    for (const BuildStep &step : visible) {
        auto *row = new ProvisioningRow(step.name, rowDetail(step), rowState(step, m_isComplete), this);
        // Transparent only before the first reveal; a row made so afterwards would stay invisible,
        // as showEvent calls reveal just once.
        if (m_staggersIn && !m_revealed) {
            auto *effect = new QGraphicsOpacityEffect(row);
            effect->setOpacity(0);
            row->setGraphicsEffect(effect);
        }
        m_rows.append(row);
        column->addWidget(row);
    }
    // Zero for a complete run, where each enabled step has a row. With five enabled and three
    // visible the line reports 2.
    const qsizetype notRun = enabledSteps(m_steps).size() - visible.size();
    if (notRun > 0) {
        m_notRun = new QWidget(this);
        auto *line = new QHBoxLayout(m_notRun);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto *icon = new SymbolView(QStringLiteral("ellipsis"), 11, BuildViewStyle::tertiaryText());
        icon->setFixedSize(22, 22);
        line->addWidget(icon);
        m_notRunLabel
            = BuildViewStyle::label(notRunText(notRun), BuildViewStyle::font(11), BuildViewStyle::tertiaryText());
        line->addWidget(m_notRunLabel, 1);
        column->addWidget(m_notRun);
    }
}

void ProvisioningChecklist::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_revealed)
        reveal();
}

void ProvisioningChecklist::reveal()
{
    m_revealed = true;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_rows.at(i)->graphicsEffect());
        if (!effect)
            continue;
        // Removing the effect makes the row opaque at once; left in place it would hold the row at
        // opacity 0.
        if (!MotionDriver::animationsEnabled()) {
            m_rows.at(i)->setGraphicsEffect(nullptr);
            continue;
        }
        // Top to bottom, one row every 50 ms after a short pause.
        auto *fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(200);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        QWidget *row = m_rows.at(i);
        connect(fade, &QPropertyAnimation::finished, row, [row] { row->setGraphicsEffect(nullptr); });
        // The third row starts after 150 + 50 * 2 = 250 ms. With `fade` as the timer's context, a
        // rebuild that deletes the row, and with it the effect and the animation, also cancels the
        // start.
        QTimer::singleShot(150 + 50 * int(i), fade, [fade] { fade->start(QAbstractAnimation::KeepWhenStopped); });
    }
}

} // namespace tessary
