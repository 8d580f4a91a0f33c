#pragma once

#include "views/projects/WorkspaceProjectsSettings.h"
#include "views/projects/cells/RowCellTypes.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tessary {

class ChangesCell;
class HealthCell;
class Project;
class StatusPill;
class ThinkingSpinner;
class StyledButton;

// One row of the projects table: checkbox, icon with its run-state dot, name and address, the start
// and stop control (shown while hovered), and the optional columns in their fixed order. A click
// opens the project; the row reports only through the actions it is given.
class WorkspaceProjectRowView : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        Project *project = nullptr;
        bool isSelected = false;
        QSet<ProjectColumn> visibleColumns;
        bool isHealthExpanded = false;
        bool isFolderMissing = false;
        bool isRunning = false;
        std::function<void()> onToggleSelection;
        std::function<void()> onOpen;
        std::function<void()> onToggleHealthDetail;
        std::function<void()> onDelete; // empty: the screen deletes nothing
    };

    explicit WorkspaceProjectRowView(Inputs inputs, QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    bool isHovering() const { return m_hovering; }
    void setGitInfo(const std::optional<GitInfo> &info);
    void setHealthSamples(const QList<HealthSample> &samples);

    // Whether the start and stop control is offered: the provider runs the project itself (a dev
    // server found for a Herd-style site would offer it too, once dev servers are detected).
    bool showsRunControl() const;
    // Starts or stops through the runtime coordinator; the row learns the outcome from run states.
    void toggleRun();

    // The address under the name: the Herd address, else the local environment's, without scheme
    // and surrounding slashes.
    static std::optional<QString> displayDomain(const Project &project);
    static QString siteLinkText(const Project &project);
    // "http://…"/"https://…" stay as they are; a bare host is opened over http.
    static QString browsableAddress(const Project &project);

    QWidget *checkbox() const { return m_checkbox; }
    StyledButton *runControl() const { return m_runButton; }
    QWidget *healthCell() const { return m_healthHolder; }
    QList<QWidget *> columnWidgets() const { return m_columns; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshRunControl();

    Inputs m_inputs;
    bool m_hovering = false;
    QWidget *m_checkbox = nullptr;
    QWidget *m_tile = nullptr;
    StyledButton *m_runButton = nullptr;
    ThinkingSpinner *m_spinner = nullptr;
    QWidget *m_healthHolder = nullptr;
    HealthCell *m_health = nullptr;
    ChangesCell *m_changes = nullptr;
    QList<QWidget *> m_columns;
};

} // namespace tessary
