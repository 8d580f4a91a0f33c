/*
 * Lays out the building screen and passes changes of the view model on to its parts. The
 * constructor builds the widgets, subscribes to the model's changed signal and then fills the
 * screen once from the current state. Later changes arrive as a Field: output goes straight to the
 * terminal pane, configuration fields also refresh the project header, and refresh brings
 * progress, steps and footer up to date.
 */
#include "views/build/BuildingView.h"

#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/Divider.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"
#include "views/build/BuildFooter.h"
#include "views/build/BuildProgressHeader.h"
#include "views/build/BuildProjectHeader.h"
#include "views/build/BuildStepList.h"
#include "views/build/BuildTerminalPane.h"
#include "views/build/BuildViewStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Field = ProjectCreationViewModel::Field;

// The rounded card behind the step rows.
class StepCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = BuildViewStyle::primaryText();
        // The quaternary label style at half strength.
        fill.setAlphaF(0.1f * 0.5f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The 1-point rule between the step column and the output.
class ColumnSeparator : public QWidget
{
public:
    explicit ColumnSeparator(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor colour = PlatformColors::separator(Theme::effectiveColorScheme());
        colour.setAlphaF(colour.alphaF() * 0.3f);
        QPainter(this).fillRect(rect(), colour);
    }
};

} // namespace

// The model is held by reference and must outlive the view. The widgets are made without a parent
// and get one when a layout or the scroll area takes them in.
BuildingView::BuildingView(
    ProjectCreationViewModel &model, std::function<void()> onMinimize, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_header(new BuildProjectHeader(model))
    , m_progress(new BuildProgressHeader)
    , m_steps(new BuildStepList)
    , m_output(new BuildTerminalPane(tr("Starting build...")))
    , m_footer(new BuildFooter(model, { std::move(onMinimize), std::move(onClose), true, false }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);

    auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, true, false, 10, 10);
    scroll->setFixedWidth(stepColumnWidth);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(16);
    stack->addWidget(m_header);
    auto *progress = new QVBoxLayout;
    progress->setSpacing(12);
    progress->addWidget(m_progress);
    auto *card = new StepCard;
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(6, 6, 6, 6);
    cardLayout->addWidget(m_steps);
    progress->addWidget(card);
    stack->addLayout(progress);
    // Takes the spare height, so the header and the card stay at the top when the column is taller
    // than they are.
    stack->addStretch(1);
    scroll->setWidget(content);
    // Lets the content follow the viewport's width instead of keeping its own size.
    scroll->setWidgetResizable(true);
    BuildViewStyle::fillWithWindowBackground(scroll->viewport());
    BuildViewStyle::fillWithWindowBackground(content);
    body->addWidget(scroll);
    body->addWidget(new ColumnSeparator);
    body->addWidget(m_output, 1);
    column->addLayout(body, 1);
    column->addWidget(new Divider);
    column->addWidget(m_footer);

    // With `this` as context the connection ends with the view, so the lambda does not run on a
    // destroyed one.
    connect(&m_model, &ProjectCreationViewModel::changed, this, [this](Field field) {
        switch (field) {
        case Field::terminalOutput:
            // New output goes to the pane alone; progress, steps and footer are not recomputed for
            // it.
            m_output->setOutput(m_model.terminalOutput());
            break;
        case Field::buildState:
            // Outside the building state the pane is told to write out a line it may still hold
            // back, before the steps and footer take on the new state.
            if (m_model.buildState().which() != BuildState::Case::building)
                m_output->finishOutput();
            refresh();
            break;
        case Field::configuration:
        case Field::selectedStack:
        case Field::startMode:
            m_header->refresh();
            refresh();
            break;
        case Field::steps:
        case Field::elapsedTime:
        case Field::currentStepLiveLines:
            refresh();
            break;
        default:
            break;
        }
    });
    // The signal reports only later changes, and the model may already hold output and steps when
    // this view is made.
    m_output->setOutput(m_model.terminalOutput());
    refresh();
}

void BuildingView::refresh()
{
    const BuildState state = m_model.buildState();
    m_progress->setProgress(m_model.progress());
    // The current step is asked for only while building; in other states -1 says that no step is
    // running.
    m_steps->setSteps(m_model.steps(), state.which() == BuildState::Case::building ? state.currentStep() : -1);
    m_footer->refresh();
}

} // namespace tessary
