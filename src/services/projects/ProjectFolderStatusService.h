#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <qcoro/qcorotask.h>

namespace tessary {

class ModelContext;
class Project;
class UserDefaults;

// Which projects' folders are gone (moved, renamed, on a disk that is not mounted), as one observed
// set that the health checks, the notifications and the project screens read. Lives on the GUI
// thread; the file-system checks of a full pass run on a worker thread. Also carries the one-time
// move of the old project-level local address and database name into the local environment.
class ProjectFolderStatusService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSet<QUuid> missingProjectIds READ missingProjectIds NOTIFY missingProjectIdsChanged)

public:
    // UserDefaults::standard() when no settings are given.
    explicit ProjectFolderStatusService(UserDefaults *defaults = nullptr, QObject *parent = nullptr);

    static ProjectFolderStatusService &shared();

    static QString didMigrateLegacyFieldsKey(); // "didMigrateProjectLegacyFieldsToEnvs"

    // The projects whose folder was missing at the last check; empty until a check has finished.
    QSet<QUuid> missingProjectIds() const;

    // Recomputes the set for exactly these projects (the caller's whole list) and publishes it when
    // it differs. A project with an empty path is never missing; any kind of entry counts as present.
    QCoro::Task<void> refresh(QList<Project *> projects);

    // Checks one project at once and adds or removes its identifier; always notifies.
    void refreshProject(const Project &project);

    // Fills the local environment's empty address and database name from the project's legacy fields,
    // once per installation; a failed fetch or save is logged and tried again at the next launch.
    void migrateLegacyProjectFields(ModelContext &context);

Q_SIGNALS:
    void missingProjectIdsChanged();

private:
    void setMissingProjectIds(const QSet<QUuid> &ids);

    UserDefaults *m_defaults;
    QSet<QUuid> m_missingProjectIds;
};

} // namespace tessary
