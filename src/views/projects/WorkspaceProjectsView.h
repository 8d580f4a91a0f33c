#pragma once

#include "services/projects/ActiveProjectFilter.h"
#include "views/projects/WorkspaceProjectRows.h"
#include "views/projects/WorkspaceProjectsSettings.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tessary {

class ModelContext;
class Project;
class UserDefaults;
class WorkspaceProjectRowView;

// The Projects destination: every finished project in one table, grouped and sorted as the display
// settings say, with the checking and empty states. Rows and facets are derived afresh on every
// change of the store or of the screen's own state; nothing is cached between rebuilds.
class WorkspaceProjectsView : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void(Project *)> onSelectProject; // opens the project's detail
        std::function<void()> onNewProject;
        std::function<void()> onImportProject;
        std::function<void(Project *)> onDeleteProject;
        std::function<void()> onClearActiveFilter;
        std::function<void(bool)> onBulkSelectionChange;
        std::function<void(Project *)> onResumeDraft;
        // Whether a project counts as running; by default the run-state store's answer.
        std::function<bool(const Project &)> isRunning;
    };

    WorkspaceProjectsView(ModelContext &context, UserDefaults &defaults, Inputs inputs, QWidget *parent = nullptr);

    void setActiveFilter(const ActiveProjectFilter &filter);
    ActiveProjectFilter activeFilter() const { return m_activeFilter; }
    WorkspaceProjectsSettings &settings() { return m_settings; }

    // Facet selections: toggling adds a value when absent and removes it when present.
    void toggleStatusFacet(StatusFacet facet);
    void toggleRuntimeFacet(const QString &runtimeId);
    void toggleStackFacet(const QString &stackName);
    void setDirtyProjectIds(const QSet<QUuid> &ids, bool scanComplete);
    void setChangesByProject(const QHash<QUuid, qint64> &changes);
    void toggleSelection(const QUuid &id);
    void toggleHealthDetail(const QUuid &id);
    std::optional<QUuid> expandedHealthProjectId() const { return m_expandedHealth; }

    // The rows as the last rebuild derived them.
    WorkspaceProjectRows rows() const;
    QList<WorkspaceProjectRowView *> rowViews() const { return m_rowViews; }
    QList<QString> sectionTitles() const { return m_sectionTitles; }
    QString emptyStateTitle() const;
    bool isCheckingForChanges() const;
    int listBottomPadding() const { return m_selectedIds.isEmpty() ? 24 : 56; }

    void rebuild();

    // "Delete this draft?" and, on "Delete Draft", `deleteDraft`. The confirmation can be answered by
    // tests through `setDraftDeletionConfirmation`.
    void confirmDeleteDraft(Project *draft);
    using DraftDeletionConfirmation = std::function<bool(const QString &title, const QString &message)>;
    void setDraftDeletionConfirmation(DraftDeletionConfirmation confirmation)
    {
        m_confirmDraftDeletion = std::move(confirmation);
    }
    // Deletes the draft and saves; a failed save puts the draft back and shows an error toast. After
    // success the number of stored projects (drafts included) becomes "lastKnownProjectCount" and the
    // toast "Draft deleted" names it. Nothing in the project folder is touched.
    bool deleteDraft(Project *draft);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    WorkspaceProjectRowsInput rowsInput() const;
    QList<Project *> storedProjects() const;
    void scheduleRebuild();

    ModelContext &m_context;
    WorkspaceProjectsSettings m_settings;
    Inputs m_inputs;
    ActiveProjectFilter m_activeFilter;
    QSet<StatusFacet> m_statusFacets;
    QSet<QString> m_runtimeIds;
    QSet<QString> m_stackNames;
    QSet<QUuid> m_dirtyIds;
    bool m_dirtyScanComplete = false;
    QHash<QUuid, qint64> m_changes;
    QSet<QUuid> m_selectedIds;
    std::optional<QUuid> m_expandedHealth;
    bool m_rebuildPending = false;
    DraftDeletionConfirmation m_confirmDraftDeletion;
    UserDefaults &m_defaults;

    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QList<WorkspaceProjectRowView *> m_rowViews;
    QList<QString> m_sectionTitles;
};

} // namespace tessary
