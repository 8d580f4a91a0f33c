/*
 * Keeps one layout and switches parts of it on and off as the model changes. The constructor
 * builds both headers, the step column, the terminal stack and the footer, then connects to the
 * model's changed signal. From there refresh() copies build state, steps and progress into the
 * widgets, while refreshTerminal() replaces the terminal when the model's session is a different
 * one or gone. A change of control comes from the session's own signal and ends in refresh() too.
 */
#include "views/build/BuildRunnerView.h"

#include "services/build/BuildSession.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/Divider.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/components/SymbolView.h"
#include "ui/terminal/TerminalView.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"
#include "views/build/BuildFooter.h"
#include "views/build/BuildProgressHeader.h"
#include "views/build/BuildProjectHeader.h"
#include "views/build/BuildStepList.h"
#include "views/build/BuildTerminalView.h"
#include "views/build/BuildViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Field = ProjectCreationViewModel::Field;

// A widget that fills itself with one colour, recomputed at every paint so it follows the theme.
class Fill : public QWidget
{
public:
    Fill(std::function<QColor()> colour, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_colour(std::move(colour))
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour()); }

private:
    std::function<QColor()> m_colour;
};

// The terminal below and, over its top edge, the control banner while the user has the shell.
class TerminalArea : public QWidget
{
public:
    // The stack goes into the layout but the banner does not: it is a plain child placed by hand,
    // so showing or hiding it leaves the terminal's size alone.
    TerminalArea(QStackedLayout *stack, QWidget *banner)
        : m_banner(banner)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addLayout(stack);
        banner->setParent(this);
        // Showing the banner does not resize this widget, so resizeEvent() alone would miss it;
        // the filter places the banner at that moment.
        banner->installEventFilter(this);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeBanner();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_banner && event->type() == QEvent::Show)
            placeBanner();
        return QWidget::eventFilter(watched, event);
    }

private:
    void placeBanner()
    {
        // The banner spans the full width and is as tall as its contents ask for. A terminal added
        // to the stack later is a sibling stacked above it, hence the raise.
        m_banner->setGeometry(0, 0, width(), m_banner->sizeHint().height());
        m_banner->raise();
    }

    QWidget *m_banner;
};

QColor separatorColour()
{
    QColor colour = PlatformColors::separator(Theme::effectiveColorScheme());
    // Scales the alpha the theme colour already has instead of replacing it: 0.5 would become
    // 0.15.
    colour.setAlphaF(colour.alphaF() * 0.3f);
    return colour;
}

} // namespace

// The child widgets start without a parent and get one when the layouts below take them in. Both
// callbacks are moved into the footer, so the constructor body must not use them.
BuildRunnerView::BuildRunnerView(
    ProjectCreationViewModel &model, std::function<void()> onMinimize, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_normalHeader(new QWidget)
    , m_projectHeader(new BuildProjectHeader(model))
    , m_interruptedHeader(new Fill([] {
        QColor tint = Theme::warningTint().resolved();
        tint.setAlphaF(0.08f);
        return tint;
    }))
    , m_failedStep(BuildViewStyle::label(QString(), BuildViewStyle::font(11), BuildViewStyle::secondaryText()))
    , m_reason(BuildViewStyle::label(QString(), BuildViewStyle::monospacedFont(12), BuildViewStyle::failureText()))
    , m_progress(new BuildProgressHeader)
    , m_steps(new BuildStepList)
    , m_terminalStack(new QStackedLayout)
    , m_emptyTerminal(new Fill(&BuildViewStyle::terminalBackground))
    , m_controlBanner(new Fill([] {
        QColor accent = Theme::accent();
        accent.setAlphaF(0.9f);
        return accent;
    }))
    , m_footer(new BuildFooter(model, { std::move(onMinimize), std::move(onClose), true, true }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *normal = new QHBoxLayout(m_normalHeader);
    normal->setContentsMargins(20, 14, 20, 14);
    normal->addWidget(m_projectHeader);
    column->addWidget(m_normalHeader);

    auto *interrupted = new QHBoxLayout(m_interruptedHeader);
    interrupted->setContentsMargins(20, 14, 20, 14);
    interrupted->setSpacing(8);
    interrupted->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 15, Theme::warningColor().resolved()), 0,
        Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(
        BuildViewStyle::label(tr("Build Interrupted"), BuildViewStyle::font(15), BuildViewStyle::primaryText()));
    texts->addWidget(m_failedStep);
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Leaves room for two lines and two spare pixels, so a line spacing of 15 gives 32. A longer
    // reason is cut off on screen, but the label still holds all of it.
    m_reason->setMaximumHeight(m_reason->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(m_reason);
    interrupted->addLayout(texts, 1);
    interrupted->addSpacing(8);
    column->addWidget(m_interruptedHeader);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *steps = new QWidget;
    // The step column keeps its width when the window is resized; the terminal area, added with a
    // stretch of 1, takes the rest.
    steps->setFixedWidth(stepColumnWidth);
    BuildViewStyle::fillWithWindowBackground(steps);
    auto *stepsColumn = new QVBoxLayout(steps);
    stepsColumn->setContentsMargins(0, 0, 0, 0);
    stepsColumn->setSpacing(0);
    auto *progress = new QVBoxLayout;
    progress->setContentsMargins(12, 12, 12, 6);
    progress->addWidget(m_progress);
    stepsColumn->addLayout(progress);
    auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, true, false, 10, 10);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(12, 12, 12, 12);
    listLayout->addWidget(m_steps);
    listLayout->addStretch(1);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    BuildViewStyle::fillWithWindowBackground(scroll->viewport());
    BuildViewStyle::fillWithWindowBackground(list);
    stepsColumn->addWidget(scroll, 1);
    body->addWidget(steps);
    auto *separator = new Fill(&separatorColour);
    separator->setFixedWidth(1);
    body->addWidget(separator);

    // The terminal (or its dark stand-in) with the control banner over its top edge.
    auto *banner = new QHBoxLayout(m_controlBanner);
    banner->setContentsMargins(12, 6, 12, 6);
    banner->setSpacing(6);
    banner->addWidget(new SymbolView(QStringLiteral("person.fill"), 11, Theme::onAccent()));
    banner->addWidget(BuildViewStyle::label(
        tr("You're in control — fix the issue, then Retry Step."), BuildViewStyle::font(11), Theme::onAccent()));
    banner->addStretch(1);
    // The first page added to a stacked layout becomes the current one, so the dark filler shows
    // until a terminal is put in front.
    m_terminalStack->addWidget(m_emptyTerminal);
    m_terminalArea = new TerminalArea(m_terminalStack, m_controlBanner);
    body->addWidget(m_terminalArea, 1);
    column->addLayout(body, 1);
    column->addWidget(new Divider);
    column->addWidget(m_footer);

    // Having this view as the context ends the connection when the view is destroyed. Fields not
    // named in the switch leave the screen as it is.
    connect(&m_model, &ProjectCreationViewModel::changed, this, [this](Field field) {
        switch (field) {
        case Field::buildSession:
            refreshTerminal();
            refresh();
            break;
        case Field::configuration:
        case Field::selectedStack:
        case Field::startMode:
            // The project header has no connection of its own to the model, so its refresh is
            // passed on from here.
            m_projectHeader->refresh();
            refresh();
            break;
        case Field::buildState:
        case Field::steps:
        case Field::elapsedTime:
        case Field::currentStepLiveLines:
            refresh();
            break;
        default:
            break;
        }
    });
    // The signal reports later changes only, so the state the model already has is loaded once by
    // hand.
    refreshTerminal();
    refresh();
}

// The index counts from zero and the fallback text from one: index 4 in a list of four steps gives
// "Step 5".
QString BuildRunnerView::failedStepTitle(const ProjectCreationViewModel &model)
{
    const int index = model.buildState().step();
    if (index >= 0 && index < model.steps().size())
        return model.steps().at(index).name;
    return tr("Step %1").arg(index + 1);
}

bool BuildRunnerView::showsInterruptedBanner() const
{
    // Like the control banner's getter, this reads the widget's own hidden flag, so it answers
    // correctly before the view is on screen.
    return !m_interruptedHeader->isHidden();
}

QString BuildRunnerView::interruptedDetailText() const
{
    return m_failedStep->text();
}

QString BuildRunnerView::interruptedReasonText() const
{
    return m_reason->text();
}

bool BuildRunnerView::showsControlBanner() const
{
    return !m_controlBanner->isHidden();
}

// Reads everything from the model anew, so it can be called at any time and in any number. The two
// headers are exclusive: exactly one is left unhidden.
void BuildRunnerView::refresh()
{
    const BuildState state = m_model.buildState();
    const bool interrupted = state.which() == BuildState::Case::interrupted;
    m_normalHeader->setVisible(!interrupted);
    m_interruptedHeader->setVisible(interrupted);
    if (interrupted) {
        // The texts are written only while interrupted. After a retry the banner is hidden, but
        // its labels keep the last failure until the next one.
        m_failedStep->setText(failedStepTitle(m_model) + tr(" failed"));
        m_reason->setText(state.errorMessage());
    }
    m_progress->setProgress(m_model.progress());
    // Outside the building state the index is -1, which matches no row, so no step is marked as
    // current.
    m_steps->setSteps(m_model.steps(), state.which() == BuildState::Case::building ? state.currentStep() : -1);
    const auto &session = m_model.buildSession();
    // Depends on the session alone, not on the build state; without a session the banner is
    // hidden.
    m_controlBanner->setVisible(session && session->isUserControlled());
    m_footer->refresh();
}

void BuildRunnerView::refreshTerminal()
{
    const std::shared_ptr<BuildSession> &session = m_model.buildSession();
    // Repeated reports of the same session keep the terminal widget. The weak pointer does not
    // prolong the session's life, and once that has ended lock() gives null, so a new session is
    // never mistaken for it. A null session passes this check and clears the terminal.
    if (session && session == m_shownSession.lock())
        return;
    if (m_terminal) {
        m_terminalStack->removeWidget(m_terminal);
        delete m_terminal;
        m_terminal = nullptr;
    }
    m_shownSession = session;
    if (session) {
        // Adding a page does not bring it to the front while another is current, so the new
        // terminal has to be selected explicitly.
        m_terminal = new BuildTerminalView(session);
        m_terminalStack->addWidget(m_terminal);
        m_terminalStack->setCurrentWidget(m_terminal);
        // refresh() asks the model for its session and not the sender, so a signal from an earlier
        // session still leads to the present state being shown.
        connect(session.get(), &BuildSession::userControlledChanged, this, [this] { refresh(); });
    } else {
        m_terminalStack->setCurrentWidget(m_emptyTerminal);
    }
}

} // namespace tessary
