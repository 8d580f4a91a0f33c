#pragma once

#include <QWidget>

#include <functional>

namespace tessary {

class BuildFooter;
class BuildProgressHeader;
class BuildProjectHeader;
class BuildStepList;
class BuildTerminalPane;
class ProjectCreationViewModel;

// The building screen of the new-project wizard for builds that run through the command executor:
// a scrolling column with the project, the progress and the step card beside a read-only pane of the
// build's output, above a footer with the step counter, "Run in Background" and "Cancel Build".
// It changes the build only through the view model and follows it by observation.
class BuildingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stepColumnWidth = 280;

    // `onMinimize` hands the running build to the background session; without it there is no
    // "Run in Background". `onClose` closes the sheet: an interrupted build whose shell is gone offers
    // "Close" (when given) and "Start Over" instead of the building footer.
    BuildingView(ProjectCreationViewModel &model, std::function<void()> onMinimize = {},
        std::function<void()> onClose = {}, QWidget *parent = nullptr);

    BuildProjectHeader *projectHeader() const { return m_header; }
    BuildProgressHeader *progressHeader() const { return m_progress; }
    BuildStepList *stepList() const { return m_steps; }
    BuildTerminalPane *outputPane() const { return m_output; }
    BuildFooter *footer() const { return m_footer; }

private:
    void refresh();

    ProjectCreationViewModel &m_model;
    BuildProjectHeader *m_header;
    BuildProgressHeader *m_progress;
    BuildStepList *m_steps;
    BuildTerminalPane *m_output;
    BuildFooter *m_footer;
};

} // namespace tessary
