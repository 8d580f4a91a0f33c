#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QShortcut;

namespace tessary {

class ProjectCreationViewModel;
class StyledButton;

// The footer of the build screens. While building: the step counter with the elapsed time, "Run in
// Background" (when the sheet can minimise) and "Cancel Build", which asks first. In the interrupted
// variant: "Close" and "Start Over", and with the build's shell still there "Take Over Terminal" and
// "Retry Step".
class BuildFooter : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onMinimize;
        // Interrupted variant only.
        std::function<void()> onClose;
        bool hasInterruptedVariant = false;
        // "Take Over Terminal" and "Retry Step", for a build whose shell is still there.
        bool offersTerminalRepair = false;
    };

    BuildFooter(ProjectCreationViewModel &model, Actions actions, QWidget *parent = nullptr);

    void refresh();

    // "Step 2 of 6", or empty while no step counter shows.
    QString stepCounterText() const;
    // "3:07", or empty while the time is hidden.
    QString elapsedText() const;
    // The open cancel confirmation, if any.
    QMessageBox *cancelConfirmation() const { return m_confirmation; }
    StyledButton *button(const QString &title) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void askToCancel();

    ProjectCreationViewModel &m_model;
    Actions m_actions;
    QWidget *m_normal;
    QWidget *m_interrupted = nullptr;
    QLabel *m_counter;
    QLabel *m_dot;
    QLabel *m_elapsed;
    StyledButton *m_takeOver = nullptr;
    QShortcut *m_escape = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace tessary
