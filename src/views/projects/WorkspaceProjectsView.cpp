/*
 * Shows the projects list and builds its content anew when something it displays changes. Facets,
 * the active filter, the selection, dirty projects and change counts are held here, and their
 * setters rebuild at once, while store and run-state signals go through scheduleRebuild, which
 * merges them. A rebuild hands a fresh snapshot to WorkspaceProjectRows and then shows a lazy
 * list, a checking note or an empty state. Row actions that cause a rebuild wait for the next turn
 * of the event loop, because the rebuild retires the row that sent them. Drafts are also deleted
 * from the store here.
 */
#include "views/projects/WorkspaceProjectsView.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectRunState.h"
#include "platform/UserDefaults.h"
#include "services/projects/ProjectFolderStatusService.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/RuntimeProviderRegistry.h"
#include "services/toasts/ToastService.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/components/EmptyState.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/components/SectionHeader.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "views/projects/LazyRowList.h"
#include "views/projects/WorkspaceProjectRowView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace tessary {

namespace {

constexpr int contentMaxWidth = 1120;
// A row: 8 of padding around the 34-pixel icon tile; a section header: its title and count with
// 16 above and 6 below.
constexpr int rowHeight = 50;
// The lazy list receives these heights before the widgets exist, so a change to the margins or
// contents of a row or header has to be matched here.
constexpr int sectionHeaderHeight = 50;

// The run-state store's answer: running exactly when the store says so.
bool runStateSaysRunning(const Project &project)
{
    // With no store installed there is no state to ask for, and projects count as stopped.
    if (!SharedInstance<ProjectRunStateStore>::isInstalled())
        return false;
    // A project the store does not list reads as stopped, and states other than running also give
    // false.
    return ProjectRunStateStore::shared().states().value(project.id(), ProjectRunState::stopped)
        == ProjectRunState::running;
}

template <typename T> void toggle(QSet<T> &set, const T &value)
{
    // remove returns false when the value was absent, which is exactly when it has to be added.
    if (!set.remove(value))
        set.insert(value);
}

} // namespace

WorkspaceProjectsView::WorkspaceProjectsView(
    ModelContext &context, UserDefaults &defaults, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_settings(defaults)
    , m_inputs(std::move(inputs))
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("workspaceProjects"));
    // Must be settled before the first rebuild below, which copies the function into the rows'
    // input.
    if (!m_inputs.isRunning)
        m_inputs.isRunning = runStateSaysRunning;
    auto *outer = new QHBoxLayout(this);
    // Room between the title bar and the first section.
    outer->setContentsMargins(0, 12, 0, 0);
    auto *column = new QWidget(this);
    // Caps the column on wide windows while it still shrinks with narrow ones.
    column->setMaximumWidth(contentMaxWidth);
    m_body = new QVBoxLayout(column);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    outer->addWidget(column, 1);

    connect(&m_context, &ModelContext::recordsChanged, this, &WorkspaceProjectsView::scheduleRebuild);
    connect(&m_context, &ModelContext::didSave, this, &WorkspaceProjectsView::scheduleRebuild);
    // Run-state changes reach the view only if the store is installed before the view is built.
    if (SharedInstance<ProjectRunStateStore>::isInstalled())
        connect(&ProjectRunStateStore::shared(), &ProjectRunStateStore::statesChanged, this,
            &WorkspaceProjectsView::scheduleRebuild);
    rebuild();
}

void WorkspaceProjectsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Reports the kept selection again, since hideEvent told the owner there was none.
    if (m_inputs.onBulkSelectionChange)
        m_inputs.onBulkSelectionChange(!m_selectedIds.isEmpty());
    // Has to come before the rebuild, which reads the visible columns from the settings.
    m_settings.applyOneTimeColumnReset();
    rebuild();
}

void WorkspaceProjectsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only the owner is told; m_selectedIds stays, so the selection is back when the view is shown
    // again.
    if (m_inputs.onBulkSelectionChange)
        m_inputs.onBulkSelectionChange(false);
}

void WorkspaceProjectsView::scheduleRebuild()
{
    // Several store changes in one turn of the loop make one rebuild.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Passing this as context drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change signalled during it schedules another one
        // instead of being lost.
        m_rebuildPending = false;
        rebuild();
    });
}

// Asks first and deletes only on a clear yes. When m_confirmDraftDeletion is set, it answers in
// place of the message box.
void WorkspaceProjectsView::confirmDeleteDraft(Project *draft)
{
    if (!draft)
        return;
    const QString title = tr("Delete this draft?");
    const QString message
        = tr("“%1” and its saved wizard progress will be removed. Nothing on disk is touched.").arg(draft->name());
    bool confirmed = false;
    if (m_confirmDraftDeletion) {
        confirmed = m_confirmDraftDeletion(title, message);
    } else {
        QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, this);
        QPushButton *remove = box.addButton(tr("Delete Draft"), QMessageBox::DestructiveRole);
        box.addButton(tr("Cancel"), QMessageBox::RejectRole);
        box.exec();
        // Compares with the delete button itself, so cancelling or closing the box leaves the
        // draft alone.
        confirmed = box.clickedButton() == remove;
    }
    if (confirmed)
        deleteDraft(draft);
}

// Returns true only once the removal has been saved. A null draft or a failed save gives false,
// and the failed save also raises a warning and, where toasts are installed, an error toast.
bool WorkspaceProjectsView::deleteDraft(Project *draft)
{
    if (!draft)
        return false;
    // Copied before the removal, because the log and the toast need the name afterwards.
    const QString name = draft->name();
    m_context.remove(draft);
    if (const auto saved = m_context.save(); !saved) {
        // Put it back: the draft stays as it was and the user hears why.
        m_context.insert(draft);
        Log::warning(QStringLiteral("Main UI"),
            QStringLiteral("Could not delete the draft %1: %2").arg(name, saved.error().message()));
        if (SharedInstance<ToastService>::isInstalled())
            ToastService::shared().show(
                Toast(tr("Couldn't delete the draft"), saved.error().message(), ToastStyle::error()));
        return false;
    }
    // A count that fails leaves the last known number alone: the launch check must not see a loss.
    if (const auto count = m_context.fetchCount<Project>())
        m_defaults.setInteger(QStringLiteral("lastKnownProjectCount"), qint64(*count));
    // Toasts are optional: without the service the deletion still succeeds, just silently.
    if (SharedInstance<ToastService>::isInstalled())
        ToastService::shared().show(Toast(tr("Draft deleted"), name, ToastStyle::info()), std::nullopt, 3.0);
    return true;
}

void WorkspaceProjectsView::setActiveFilter(const ActiveProjectFilter &filter)
{
    // Setting the same filter again costs no rebuild and leaves the current row widgets in place.
    if (filter == m_activeFilter)
        return;
    m_activeFilter = filter;
    rebuild();
}

void WorkspaceProjectsView::toggleStatusFacet(StatusFacet facet)
{
    // The facet sets live in this view and are copied into the rows' input on each rebuild, so the
    // change shows only after it.
    toggle(m_statusFacets, facet);
    rebuild();
}

void WorkspaceProjectsView::toggleRuntimeFacet(const QString &runtimeId)
{
    toggle(m_runtimeIds, runtimeId);
    rebuild();
}

void WorkspaceProjectsView::toggleStackFacet(const QString &stackName)
{
    toggle(m_stackNames, stackName);
    rebuild();
}

// scanComplete matters when the modified filter finds nothing: false shows the checking note, true
// the empty state.
void WorkspaceProjectsView::setDirtyProjectIds(const QSet<QUuid> &ids, bool scanComplete)
{
    m_dirtyIds = ids;
    m_dirtyScanComplete = scanComplete;
    rebuild();
}

// Replaces the counts as a whole; a project missing from the new hash counts as 0 in the sort by
// changes.
void WorkspaceProjectsView::setChangesByProject(const QHash<QUuid, qint64> &changes)
{
    m_changes = changes;
    rebuild();
}

void WorkspaceProjectsView::toggleSelection(const QUuid &id)
{
    const bool wasEmpty = m_selectedIds.isEmpty();
    toggle(m_selectedIds, id);
    // The owner hears only of a switch between empty and not empty: selecting A reports true,
    // adding B reports nothing, and removing both reports false after the second.
    if (wasEmpty != m_selectedIds.isEmpty() && m_inputs.onBulkSelectionChange)
        m_inputs.onBulkSelectionChange(!m_selectedIds.isEmpty());
    rebuild();
}

void WorkspaceProjectsView::toggleHealthDetail(const QUuid &id)
{
    // At most one project has its health detail open. The same identifier closes it, another one
    // moves it.
    m_expandedHealth = m_expandedHealth == id ? std::nullopt : std::optional<QUuid>(id);
    rebuild();
}

QList<Project *> WorkspaceProjectsView::storedProjects() const
{
    FetchDescriptor descriptor;
    // Drafts are left out and the order is ascending, as WorkspaceProjectRowsInput expects; ties
    // in the sorts and the order of selected projects rest on it.
    descriptor.predicate = Project::nonDraftPredicate();
    descriptor.sortBy = { { QStringLiteral("sortOrder"), true } };
    auto projects = m_context.fetch<Project>(descriptor);
    // A failed read is logged and gives an empty list, which the callers treat like having no
    // projects.
    if (!projects) {
        Log::warning(QStringLiteral("Main UI"),
            QStringLiteral("Could not read the projects: %1").arg(projects.error().message()));
        return {};
    }
    return *projects;
}

// Fetches the projects and reads the settings anew on each call, so the result is a snapshot that
// later toggles do not alter.
WorkspaceProjectRowsInput WorkspaceProjectsView::rowsInput() const
{
    WorkspaceProjectRowsInput input;
    input.storedProjects = storedProjects();
    input.providers = WorkspaceProjectRowsInput::providersOf(RuntimeProviderRegistry::shared());
    input.isRunning = m_inputs.isRunning;
    input.selectedStatusFacets = m_statusFacets;
    input.selectedRuntimeIds = m_runtimeIds;
    input.selectedStackNames = m_stackNames;
    input.activeFilter = m_activeFilter;
    input.dirtyProjectIds = m_dirtyIds;
    input.changesByProject = m_changes;
    input.sortKey = m_settings.sortKey();
    input.ascending = m_settings.sortAscending();
    input.grouping = m_settings.grouping();
    input.selectedIds = m_selectedIds;
    return input;
}

WorkspaceProjectRows WorkspaceProjectsView::rows() const
{
    return WorkspaceProjectRows(rowsInput());
}

// True only while the modified filter is active and the scan behind it has not finished.
bool WorkspaceProjectsView::isCheckingForChanges() const
{
    return m_activeFilter.kind == ActiveProjectFilter::Kind::builtIn
        && m_activeFilter.builtInFilter == SidebarFilter::modified && !m_dirtyScanComplete;
}

QString WorkspaceProjectsView::emptyStateTitle() const
{
    // Asked of the store before the filter is looked at, so an empty store is not described as a
    // filter without matches.
    if (storedProjects().isEmpty())
        return tr("No projects yet");
    switch (m_activeFilter.kind) {
    case ActiveProjectFilter::Kind::builtIn:
        if (m_activeFilter.builtInFilter == SidebarFilter::running)
            return tr("No projects running");
        return tr("No %1 projects").arg(sidebarFilterTitle(m_activeFilter.builtInFilter).toLower());
    case ActiveProjectFilter::Kind::saved:
        return tr("No projects %1")
            .arg(m_activeFilter.savedFilter ? m_activeFilter.savedFilter->name.toLower() : QString());
    case ActiveProjectFilter::Kind::none:
        break;
    }
    // Reached without a sidebar filter, when the facets alone exclude the projects.
    return tr("No projects match");
}

void WorkspaceProjectsView::rebuild()
{
    if (m_content) {
        // Out of the tree at once, deleted once any handler running inside it has returned.
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // These rows belong to the content just retired, so the pointers must go before anyone reads
    // them again.
    m_rowViews.clear();
    m_sectionTitles.clear();

    // One object serves the whole rebuild, so the visible projects, the sections and the run
    // states come from the same snapshot.
    const WorkspaceProjectRows rows(rowsInput());
    const QList<Project *> visible = rows.visibleProjects();
    m_content = new QWidget(this);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    m_body->addWidget(m_content, 1);

    if (!visible.isEmpty()) {
        auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, true, false, 10, 10, m_content);
        // Read once here and copied into the row callback, so rows created later by scrolling
        // agree with those created first.
        const QSet<QUuid> missing = SharedInstance<ProjectFolderStatusService>::isInstalled()
            ? ProjectFolderStatusService::shared().missingProjectIds()
            : QSet<QUuid>();
        const QSet<ProjectColumn> columns = m_settings.visibleColumns();

        // One item per section header and per project; a project after the first of its section
        // carries the divider above it.
        struct Item
        {
            std::optional<QString> header;
            qint64 headerCount = 0;
            Project *project = nullptr;
            bool dividerAbove = false;
        };
        // Shared because the row callback outlives this function; copies of the callback then use
        // the same items.
        auto items = std::make_shared<std::vector<Item>>();
        for (const ProjectGroupBucket &bucket : rows.groupBuckets()) {
            // The single section of an ungrouped list has no title and so gets no header item.
            if (bucket.title) {
                m_sectionTitles.append(*bucket.title);
                items->push_back({ bucket.title, bucket.projects.size(), nullptr, false });
            }
            for (qsizetype i = 0; i < bucket.projects.size(); ++i)
                items->push_back({ std::nullopt, 0, bucket.projects.at(i), i > 0 });
        }
        // Must match items index by index. Two titled sections with projects A and B, then C, give
        // header, A, B, header, C with heights 50, 50, 51, 50, 50; the extra pixel is the divider
        // above B.
        std::vector<int> heights;
        heights.reserve(items->size());
        for (const Item &item : *items)
            heights.push_back(item.header ? sectionHeaderHeight : rowHeight + (item.dividerAbove ? 1 : 0));

        // Copied out because rows is a local object and will be gone when the callback runs.
        auto running = std::make_shared<QHash<QUuid, bool>>(rows.runningByProject());
        // The callback captures copies of the locals, as it also runs after rebuild has returned,
        // when the list asks for the widget at an index.
        auto *list = new LazyRowList(
            std::move(heights), listBottomPadding(), [=, this](int index, QWidget *parent) -> QWidget * {
                const Item &item = items->at(size_t(index));
                // Header items carry a null project, so they must be answered before the project
                // is used below.
                if (item.header)
                    return new SectionHeader(
                        *item.header, item.headerCount, QString(), QString(), QMargins(32, 16, 32, 6), nullptr, parent);
                Project *project = item.project;
                // The deferred callbacks below capture this copy, so they need not touch the
                // project when they run.
                const QUuid id = project->id();
                auto *holder = new QWidget(parent);
                auto *column = new QVBoxLayout(holder);
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(0);
                if (item.dividerAbove) {
                    auto *dividerRow = new QHBoxLayout;
                    dividerRow->setContentsMargins(32, 0, 32, 0);
                    dividerRow->addWidget(new Divider(holder));
                    column->addLayout(dividerRow);
                }
                WorkspaceProjectRowView::Inputs inputs;
                inputs.project = project;
                inputs.isSelected = m_selectedIds.contains(id);
                inputs.visibleColumns = columns;
                inputs.isHealthExpanded = m_expandedHealth == id;
                inputs.isFolderMissing = missing.contains(id);
                inputs.isRunning = running->value(id, false);
                // Selecting rebuilds the list, so it waits one turn of the event loop and the row
                // can finish its own click handling. The health toggle below is deferred for the
                // same reason.
                inputs.onToggleSelection
                    = [this, id] { QTimer::singleShot(0, this, [this, id] { toggleSelection(id); }); };
                // Opening runs at once, since nothing in this callback rebuilds the list.
                inputs.onOpen = [this, project] {
                    if (m_inputs.onSelectProject)
                        m_inputs.onSelectProject(project);
                };
                inputs.onToggleHealthDetail
                    = [this, id] { QTimer::singleShot(0, this, [this, id] { toggleHealthDetail(id); }); };
                // Left empty when the owner cannot delete, which tells the row that no deletion is
                // offered.
                if (m_inputs.onDeleteProject)
                    inputs.onDelete = [this, project] { m_inputs.onDeleteProject(project); };
                auto *rowView = new WorkspaceProjectRowView(inputs, holder);
                // Filled as rows are created, so it holds the rows built so far rather than one
                // for each visible project.
                m_rowViews.append(rowView);
                auto *padded = new QHBoxLayout;
                padded->setContentsMargins(24, 0, 24, 0);
                padded->addWidget(rowView);
                column->addLayout(padded);
                return holder;
            });
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        content->addWidget(scroll, 1);
    } else if (isCheckingForChanges()) {
        // Comes up only when no row passes; dirty projects found before the scan ends are already
        // listed as rows.
        auto *checking = new QWidget(m_content);
        auto *row = new QHBoxLayout(checking);
        row->addStretch(1);
        row->setSpacing(8);
        row->addWidget(new ThinkingSpinner(12, 1.5, QColor::fromHsvF(0.6111f, 0.03f, 0.72f), checking));
        auto *text = new QLabel(tr("Checking for changes…"), checking);
        text->setObjectName(QStringLiteral("checkingLabel"));
        text->setFont(ComponentStyle::font(13, QFont::Normal));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ComponentStyle::secondary());
        text->setPalette(palette);
        row->addWidget(text);
        row->addStretch(1);
        content->addWidget(checking, 1);
    } else {
        QWidget *actions = nullptr;
        // Separates an empty store, which offers the import and create buttons, from filters that
        // match nothing, which get a hint without buttons.
        const bool noProjects = storedProjects().isEmpty();
        if (noProjects) {
            actions = new QWidget;
            auto *buttons = new QHBoxLayout(actions);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(8);
            auto *import = new StyledButton(tr("Import Project"), SecondaryButtonStyle(false), actions);
            auto *create = new StyledButton(tr("New Project"), PrimaryButtonStyle(false), actions);
            // The owner's function is looked up at the click, and a button without one does
            // nothing.
            connect(import, &QAbstractButton::clicked, this, [this] {
                if (m_inputs.onImportProject)
                    m_inputs.onImportProject();
            });
            connect(create, &QAbstractButton::clicked, this, [this] {
                if (m_inputs.onNewProject)
                    m_inputs.onNewProject();
            });
            buttons->addWidget(import);
            buttons->addWidget(create);
        }
        auto *empty = new EmptyState(QStringLiteral("square.grid.2x2"), emptyStateTitle(),
            noProjects ? tr("Create your first project to get started.") : tr("Try a different filter or search."),
            actions, m_content);
        content->addWidget(empty, 1);
    }
    // Lay the new content out now, so the rows in view exist as soon as the rebuild returns.
    if (isVisible()) {
        m_content->show();
        // Goes from the outside in, because each layout divides the space that the one around it
        // has just assigned.
        layout()->activate();
        m_body->activate();
        content->activate();
    }
}

} // namespace tessary
