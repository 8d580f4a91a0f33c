#pragma once

#include "models/BackupInfo.h"

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tessary {

class DatabaseBackupService;
class ModelContext;

// Each time the main window's content is shown: compares the number of projects with the number
// remembered at the last launch and, when projects seem to have vanished, offers to put back the
// newest copy of the store; otherwise makes a copy (when there are projects) and remembers the count.
class DataLossCheck : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        skipped, // terminating, or the projects could not be counted
        passed, // nothing suspicious; the count is remembered
        keptCurrent, // suspected, and the user carried on (or no copy was there)
        restored, // suspected, a copy was restored and a restart is on its way
        restoreFailed,
    };

    DataLossCheck(ModelContext &context, DatabaseBackupService &backups);

    // Whether `current` projects after `remembered` at the last launch look like a loss.
    static bool isLossSuspected(std::optional<qint64> remembered, qint64 current);
    // "2 hr. ago", "3 days ago": a short relative age.
    static QString relativeAge(const QDateTime &date, const QDateTime &now);

    QCoro::Task<Outcome> run();

    // After a restore: restarts the program (0.5 s later, through the quit question). Tests replace it.
    void setRelaunch(std::function<void()> relaunch);
    // A shell that waits for this process to end and then starts the program again.
    static bool startRelaunchWaiter();

private:
    std::optional<qint64> countProjects() const;
    void rememberCurrentProjectCount();

    ModelContext &m_context;
    DatabaseBackupService &m_backups;
    std::function<void()> m_relaunch;
};

} // namespace tessary
