#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

namespace tessary {

class BuildFooter;
class BuildProgressHeader;
class BuildProjectHeader;
class BuildSession;
class BuildStepList;
class BuildTerminalView;
class ProjectCreationViewModel;

// The building screen of the wizard while the build runs in the embedded terminal: the project header
// (or, once a step failed with the shell still alive, the "Build Interrupted" banner), the steps beside
// the live terminal, and the footer. Interrupted, the user can take the terminal over, repair the
// project by hand and retry the step in the same shell, start over or close.
class BuildRunnerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stepColumnWidth = 280;

    BuildRunnerView(ProjectCreationViewModel &model, std::function<void()> onMinimize = {},
        std::function<void()> onClose = {}, QWidget *parent = nullptr);

    // The name of the failed step, or "Step " and its number when the index is outside the steps.
    static QString failedStepTitle(const ProjectCreationViewModel &model);

    bool showsInterruptedBanner() const;
    QString interruptedDetailText() const;
    QString interruptedReasonText() const;
    bool showsControlBanner() const;
    BuildTerminalView *terminalHost() const { return m_terminal; }
    BuildStepList *stepList() const { return m_steps; }
    BuildFooter *footer() const { return m_footer; }

private:
    void refresh();
    void refreshTerminal();

    ProjectCreationViewModel &m_model;
    QWidget *m_normalHeader;
    BuildProjectHeader *m_projectHeader;
    QWidget *m_interruptedHeader;
    QLabel *m_failedStep;
    QLabel *m_reason;
    BuildProgressHeader *m_progress;
    BuildStepList *m_steps;
    QWidget *m_terminalArea = nullptr;
    QStackedLayout *m_terminalStack;
    QWidget *m_emptyTerminal;
    BuildTerminalView *m_terminal = nullptr;
    std::weak_ptr<BuildSession> m_shownSession;
    QWidget *m_controlBanner;
    BuildFooter *m_footer;
};

} // namespace tessary
