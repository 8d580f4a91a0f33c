/*
 * Maintains the set of projects whose folder is missing and carries out the one-time move of
 * legacy fields. A full pass copies identifiers and paths, checks them on a small worker pool and
 * replaces the set when the result arrives; a single-project check runs on the calling thread and
 * edits the set in place. The migration is guarded by a settings flag that is written only after
 * the fetch, and the save if one was needed, have succeeded.
 */
#include "services/projects/ProjectFolderStatusService.h"

#include "core/FileProbe.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QFuture>
#include <QPair>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("Main UI");

// The folder checks run at low priority so that a slow disk never competes with the interface.
QThreadPool &checkPool()
{
    // The pool is created on first use and never deleted. A QThreadPool's destructor waits for its
    // running tasks, so destroying it at exit could block on a slow disk.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(2);
        created->setThreadPriority(QThread::LowPriority);
        return created;
    }();
    return *pool;
}

bool isMissing(const QString &path)
{
    return !path.isEmpty() && !pathExists(path);
}

QSet<QUuid> missingOf(const QList<QPair<QUuid, QString>> &folders)
{
    QSet<QUuid> missing;
    for (const auto &[id, path] : folders)
        if (isMissing(path))
            missing.insert(id);
    return missing;
}

bool isBlank(const std::optional<QString> &value)
{
    return !value || value->isEmpty();
}

ProjectEnvironment *localEnvironment(const Project &project)
{
    // Two passes, so that an exact "local" wins wherever it stands in the list; a single
    // case-insensitive pass would take "Local" if it came first.
    const QList<ProjectEnvironment *> environments = project.projectEnvironments();
    for (ProjectEnvironment *environment : environments)
        if (environment->name() == QLatin1String("local"))
            return environment;
    for (ProjectEnvironment *environment : environments)
        if (environment->name().toLower() == QLatin1String("local"))
            return environment;
    return nullptr;
}

} // namespace

ProjectFolderStatusService::ProjectFolderStatusService(UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? defaults : &UserDefaults::standard())
{ }

ProjectFolderStatusService &ProjectFolderStatusService::shared()
{
    return SharedInstance<ProjectFolderStatusService>::get();
}

QString ProjectFolderStatusService::didMigrateLegacyFieldsKey()
{
    return QStringLiteral("didMigrateProjectLegacyFieldsToEnvs");
}

QSet<QUuid> ProjectFolderStatusService::missingProjectIds() const
{
    return m_missingProjectIds;
}

void ProjectFolderStatusService::setMissingProjectIds(const QSet<QUuid> &ids)
{
    // Observers are told only of a real change, so repeated passes with the same result stay
    // quiet.
    if (ids == m_missingProjectIds)
        return;
    m_missingProjectIds = ids;
    Q_EMIT missingProjectIdsChanged();
}

QCoro::Task<void> ProjectFolderStatusService::refresh(QList<Project *> projects)
{
    // Only copies cross to the worker: the records stay on the GUI thread.
    QList<QPair<QUuid, QString>> folders;
    folders.reserve(projects.size());
    for (const Project *project : std::as_const(projects))
        folders.append({ project->id(), project->path() });
    QFuture<QSet<QUuid>> check = QtConcurrent::run(&checkPool(), missingOf, folders);
    // After this suspension neither the list nor a project pointer is used, so the records need
    // not outlive the check. The coroutine resumes on the thread that awaited, which keeps the set
    // on the GUI thread.
    const QSet<QUuid> missing = co_await check;
    setMissingProjectIds(missing);
}

void ProjectFolderStatusService::refreshProject(const Project &project)
{
    // Touches this project's identifier only; the results for the others stay as the last check
    // left them.
    if (isMissing(project.path()))
        m_missingProjectIds.insert(project.id());
    else
        m_missingProjectIds.remove(project.id());
    Q_EMIT missingProjectIdsChanged();
}

void ProjectFolderStatusService::migrateLegacyProjectFields(ModelContext &context)
{
    if (m_defaults->boolValue(didMigrateLegacyFieldsKey()))
        return;

    const auto fail = [](const QString &description) {
        Log::write(kCategory, QStringLiteral("Legacy field migration failed: ") + description, ActivityType::error);
    };

    const auto projects = context.fetch<Project>();
    if (!projects) {
        fail(projects.error().message());
        return;
    }
    int migrated = 0;
    for (const Project *project : *projects) {
        ProjectEnvironment *local = localEnvironment(*project);
        if (!local)
            continue;
        bool changed = false;
        // Each field is judged separately and filled only when blank, so a value already in the
        // environment wins. With an address present and no database name, only the name is copied.
        // The legacy fields themselves are left as they are.
        if (isBlank(local->localUrl()) && !isBlank(project->herdUrl())) {
            local->setLocalUrl(project->herdUrl());
            changed = true;
        }
        if (isBlank(local->localDbName()) && !isBlank(project->databaseName())) {
            local->setLocalDbName(project->databaseName());
            changed = true;
        }
        if (changed) {
            local->setUpdatedAt(QDateTime::currentDateTimeUtc());
            // Counts projects, not fields: one that gets both values adds one.
            ++migrated;
        }
    }
    if (migrated > 0) {
        // One save covers all projects. On failure the return skips the flag below, so the
        // migration runs again at a later launch, where environments already filled are passed
        // over.
        if (auto saved = context.save(); !saved) {
            fail(saved.error().message());
            return;
        }
        Log::write(kCategory,
            QStringLiteral("Migrated legacy project fields → local env on %1 project%2")
                .arg(migrated)
                .arg(migrated == 1 ? QString() : QStringLiteral("s")),
            ActivityType::success);
    }
    // Also reached when nothing had to be moved, so later launches stop at the first test without
    // fetching the projects.
    m_defaults->setBool(didMigrateLegacyFieldsKey(), true);
}

} // namespace tessary
