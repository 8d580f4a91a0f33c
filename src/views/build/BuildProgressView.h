#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tessary {

class ModelContext;
class ProjectCreationViewModel;
class ProvisioningChecklist;
class StyledButton;
class TerminalOutputView;

// The wizard's screen for a build that has ended: a status badge and title, the steps with their
// outcomes, the build's output on request, and what to do next. Ready: open the project, add it to
// the projects (the main button saves it first and closes only once it is stored; a failed save says
// so and keeps the screen) or start another. Failed: retry from the failed step, start over, open a
// terminal in the folder or close. Cancelled: start over or close.
class BuildProgressView : public QWidget
{
    Q_OBJECT

public:
    enum class DisplayState { ready, failed, cancelled, neutral };

    // `context` is the store the project is added to (the view model's own when null); `onDismiss`
    // closes the sheet; `onCreateAnother` finalises and restarts the wizard.
    BuildProgressView(ProjectCreationViewModel &model, ModelContext *context, std::function<void()> onDismiss,
        std::function<void()> onCreateAnother, QWidget *parent = nullptr);

    static DisplayState displayState(const ProjectCreationViewModel &model);
    // What the Ready state's first line reads: the project name's slug and ".test".
    static QString nameDomain(const ProjectCreationViewModel &model);
    // The address the browser opens: "http://" and the site's domain (its custom domain when set).
    static QString siteAddress(const ProjectCreationViewModel &model);

    DisplayState shownState() const { return m_state; }
    QString titleText() const;
    QString lineText() const;
    ProvisioningChecklist *checklist() const { return m_checklist; }
    TerminalOutputView *outputView() const { return m_output; }
    bool showsOutputToggle() const;
    bool isOutputExpanded() const { return m_showOutput; }
    StyledButton *button(const QString &title) const;
    QStringList cardTitles() const;
    QString partialFilesNote() const;

    // Finalises the project into the store and closes on success; on a failed save shows an error
    // toast and stays. The main button of the Ready state.
    void addToProjects();

private:
    void rebuild();
    QWidget *makeHeader();
    QWidget *makeOutputSection();
    QWidget *makeActionBar();
    void toggleOutput();
    void openInEditor();
    void openTerminal();

    ProjectCreationViewModel &m_model;
    ModelContext *m_context;
    std::function<void()> m_onDismiss;
    std::function<void()> m_onCreateAnother;
    DisplayState m_state = DisplayState::neutral;
    bool m_showOutput = false;
    bool m_appeared = false;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_line = nullptr;
    QWidget *m_link = nullptr;
    ProvisioningChecklist *m_checklist = nullptr;
    QWidget *m_outputToggle = nullptr;
    TerminalOutputView *m_output = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace tessary
