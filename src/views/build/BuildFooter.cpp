/*
 * Shows one of two rows of buttons along the bottom of a build screen, depending on the model's
 * build state. The constructor creates the rows from Actions and ends with refresh, which decides
 * what is visible and fills in the labels. The footer does not listen to the model, so its owner
 * has to call refresh after a change. Button presses go straight to the model or to the callbacks
 * in Actions, except that cancelling goes through a confirmation box first.
 */
#include "views/build/BuildFooter.h"

#include "core/FireAndForget.h"
#include "core/TimeFormatting.h"
#include "services/build/BuildSession.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "ui/styles/DestructiveButtonStyle.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"
#include "views/build/BuildViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace tessary {

namespace {

constexpr int padding = 16;

} // namespace

BuildFooter::BuildFooter(ProjectCreationViewModel &model, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
    , m_normal(new QWidget(this))
    , m_counter(BuildViewStyle::label(QString(), BuildViewStyle::font(13), BuildViewStyle::secondaryText()))
    , m_dot(BuildViewStyle::label(QStringLiteral("·"), BuildViewStyle::font(13), BuildViewStyle::tertiaryText()))
    , m_elapsed(BuildViewStyle::label(QString(), BuildViewStyle::monospacedFont(13), BuildViewStyle::secondaryText()))
{
    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(0);

    auto *normal = new QHBoxLayout(m_normal);
    normal->setContentsMargins(0, 0, 0, 0);
    normal->setSpacing(8);
    auto *counter = new QHBoxLayout;
    counter->setSpacing(6);
    counter->addWidget(m_counter);
    counter->addWidget(m_dot);
    counter->addWidget(m_elapsed);
    normal->addLayout(counter);
    normal->addStretch(1);
    // The button exists only when the callback is set, so the click handler can call it without
    // checking. The same holds for onClose below.
    if (m_actions.onMinimize) {
        auto *minimize = new StyledButton(tr("Run in Background"), SecondaryButtonStyle(true), m_normal);
        connect(minimize, &QPushButton::clicked, this, [this] { m_actions.onMinimize(); });
        normal->addWidget(minimize);
    }
    auto *cancel = new StyledButton(tr("Cancel Build"), DestructiveButtonStyle(true, false), m_normal);
    connect(cancel, &QPushButton::clicked, this, &BuildFooter::askToCancel);
    normal->addWidget(cancel);
    stack->addWidget(m_normal);

    // Without this variant m_interrupted, m_escape and m_takeOver stay null, which is why refresh
    // tests each one before using it.
    if (m_actions.hasInterruptedVariant) {
        m_interrupted = new QWidget(this);
        auto *row = new QHBoxLayout(m_interrupted);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        if (m_actions.onClose) {
            auto *close = new StyledButton(tr("Close"), SecondaryButtonStyle(true), m_interrupted);
            connect(close, &QPushButton::clicked, this, [this] {
                m_model.stopOnDismiss();
                m_actions.onClose();
            });
            row->addWidget(close);
            // Escape clicks the Close button, so both run the same two calls. refresh enables the
            // shortcut in the interrupted state alone; otherwise Escape during a build would
            // trigger a close from the hidden row.
            m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
            m_escape->setContext(Qt::WindowShortcut);
            connect(m_escape, &QShortcut::activated, close, &QPushButton::click);
        }
        auto *startOver = new StyledButton(tr("Start Over"), SecondaryButtonStyle(true), m_interrupted);
        connect(startOver, &QPushButton::clicked, this, [this] { m_model.startOver(); });
        row->addWidget(startOver);
        if (m_actions.offersTerminalRepair) {
            m_takeOver
                = new StyledButton(tr("Take Over Terminal"), SecondaryButtonStyle(true, false, true), m_interrupted);
            m_takeOver->setSymbol(QStringLiteral("terminal"));
            connect(m_takeOver, &QPushButton::clicked, this, [this] { m_model.takeOverTerminal(); });
            row->addWidget(m_takeOver);
        }
        row->addStretch(1);
        if (m_actions.offersTerminalRepair) {
            auto *retry = new StyledButton(tr("Retry Step"), PrimaryButtonStyle(true), m_interrupted);
            connect(retry, &QPushButton::clicked, this, [this] { fireAndForget(m_model.retryFromFailedStep()); });
            row->addWidget(retry);
        }
        stack->addWidget(m_interrupted);
    }
    refresh();
}

void BuildFooter::refresh()
{
    const BuildState state = m_model.buildState();
    const bool interrupted = m_interrupted && state.which() == BuildState::Case::interrupted;
    m_normal->setVisible(!interrupted);
    if (m_interrupted) {
        m_interrupted->setVisible(interrupted);
        if (m_escape)
            m_escape->setEnabled(interrupted);
        if (m_takeOver) {
            const auto &session = m_model.buildSession();
            // Hidden once the user already controls the terminal; with no session the button
            // stays.
            m_takeOver->setVisible(!(session && session->isUserControlled()));
        }
    }
    // currentStep counts from 0 and the label from 1: index 1 of 6 steps reads "Step 2 of 6". A
    // negative index, or one past the last step, hides the counter.
    const bool counts = state.which() == BuildState::Case::building && state.currentStep() >= 0
        && state.currentStep() < m_model.steps().size();
    m_counter->setVisible(counts);
    if (counts)
        m_counter->setText(tr("Step %1 of %2").arg(state.currentStep() + 1).arg(m_model.steps().size()));
    // The dot and the time depend on the counter, so a time never stands alone; at zero elapsed
    // time both are hidden.
    const bool timed = counts && m_model.elapsedTime() > 0;
    m_dot->setVisible(timed);
    m_elapsed->setVisible(timed);
    if (timed)
        m_elapsed->setText(formatMinutesSeconds(m_model.elapsedTime()));
}

QString BuildFooter::stepCounterText() const
{
    // isHidden looks at the label's own flag, so the text is reported even before the footer is on
    // screen. isVisible would need all the parents shown as well.
    return m_counter->isHidden() ? QString() : m_counter->text();
}

QString BuildFooter::elapsedText() const
{
    return m_elapsed->isHidden() ? QString() : m_elapsed->text();
}

StyledButton *BuildFooter::button(const QString &title) const
{
    // Buttons in the row that is currently hidden are skipped: isVisibleTo checks the parents up
    // to the footer without needing the footer itself to be shown. The result is null when no such
    // button has the title.
    for (StyledButton *button : findChildren<StyledButton *>()) {
        if (button->text() == title && !button->isHidden() && button->parentWidget()->isVisibleTo(this))
            return button;
    }
    return nullptr;
}

void BuildFooter::paintEvent(QPaintEvent *)
{
    // The bar material: a translucent fill over whatever is behind.
    QPainter(this).fillRect(rect(), PlatformColors::ultraThinMaterial(Theme::effectiveColorScheme()));
}

void BuildFooter::askToCancel()
{
    // One box at a time. m_confirmation becomes null by itself when the closed box is deleted, and
    // then Cancel Build can ask again.
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Cancel Build?"),
        tr("Cancel will stop the build. Partially created files may remain."), QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->addButton(tr("Continue Build"), QMessageBox::RejectRole);
    QPushButton *keep = box->addButton(tr("Keep Partial Files"), QMessageBox::DestructiveRole);
    QPushButton *clean = box->addButton(tr("Clean Up & Cancel"), QMessageBox::DestructiveRole);
    // The title shows inside the box as well: some desktops draw no title bar on a modal box.
    box->setText(tr("Cancel Build?"));
    box->setInformativeText(tr("Cancel will stop the build. Partially created files may remain."));
    // Guards against a model destroyed while the box is open. Continue Build matches neither
    // pointer in the handler, so the build simply goes on.
    QPointer<ProjectCreationViewModel> model(&m_model);
    connect(box, &QMessageBox::buttonClicked, this, [model, keep, clean](QAbstractButton *clicked) {
        if (!model)
            return;
        if (clicked == keep)
            fireAndForget(model->cancelBuild(false));
        else if (clicked == clean)
            fireAndForget(model->cancelBuild(true));
    });
    m_confirmation = box;
    // open returns at once and does not pause the build; the answer arrives through buttonClicked.
    box->open();
}

} // namespace tessary
