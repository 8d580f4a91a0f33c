/*
 * Compares the stored project count with a fresh one and, when too many projects have gone, offers
 * a restore. run() drives it: countProjects() supplies the present number, isLossSuspected()
 * judges it, and ModalAlert puts the question. The remembered count is kept by
 * DatabaseBackupService and rewritten when the check passes or the user carries on, so the next
 * run compares against what was accepted. After a restore m_relaunch takes over, starting a shell
 * that waits for this process before the quit is requested.
 */
#include "app/lifecycle/DataLossCheck.h"

#include "app/lifecycle/ModalAlert.h"
#include "app/lifecycle/QuitController.h"
#include "core/Log.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "services/store/DatabaseBackupService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

namespace tessary {

DataLossCheck::DataLossCheck(ModelContext &context, DatabaseBackupService &backups)
    : m_context(context)
    , m_backups(backups)
{
    // The quit is requested only once the waiter has started; otherwise the program would end with
    // nothing to bring it back. The lambdas capture nothing, so the timer does not depend on this
    // object still being alive.
    m_relaunch = [] {
        QTimer::singleShot(500, [] {
            if (startRelaunchWaiter())
                QuitController::shared().requestQuit();
        });
    };
}

void DataLossCheck::setRelaunch(std::function<void()> relaunch)
{
    m_relaunch = std::move(relaunch);
}

bool DataLossCheck::isLossSuspected(std::optional<qint64> remembered, qint64 current)
{
    if (!remembered)
        return false;
    const qint64 last = *remembered;
    // The division is on integers: with 7 remembered, 7 / 2 is 3, so 2 projects are suspicious and
    // 3 are not. With 1 or 2 remembered, only a drop to zero counts.
    return (last > 0 && current == 0) || (last >= 3 && current < last / 2);
}

QString DataLossCheck::relativeAge(const QDateTime &date, const QDateTime &now)
{
    // A date in the future, as after the clock was set back, counts as zero seconds.
    const qint64 seconds = qMax<qint64>(0, date.secsTo(now));
    struct Unit
    {
        qint64 size;
        const char *name;
    };
    // Largest first, because the loop takes the first unit that fits: 7300 seconds skip the day
    // and give 7300 / 3600 = 2, "2 hr. ago".
    static const Unit units[] = { { 365 * 86400, "yr." }, { 30 * 86400, "mo." }, { 7 * 86400, "wk." }, { 86400, "day" },
        { 3600, "hr." }, { 60, "min." }, { 1, "sec." } };
    for (const Unit &unit : units) {
        // The one-second unit accepts whatever is left, zero included, so the loop always returns
        // by its last entry.
        if (seconds >= unit.size || unit.size == 1) {
            const qint64 count = seconds / unit.size;
            QString name = QString::fromLatin1(unit.name);
            if (name == QStringLiteral("day") && count != 1)
                name = QStringLiteral("days");
            return QStringLiteral("%1 %2 ago").arg(count).arg(name);
        }
    }
    return {};
}

std::optional<qint64> DataLossCheck::countProjects() const
{
    const auto count = m_context.fetchCount<Project>();
    if (!count) {
        Log::warning(QStringLiteral("Main UI"),
            QStringLiteral("Projects could not be counted, so the data-loss check is skipped: %1")
                .arg(count.error().message()));
        return std::nullopt;
    }
    return qint64(*count);
}

void DataLossCheck::rememberCurrentProjectCount()
{
    // A failed count leaves the previously remembered number in place.
    if (const auto count = countProjects())
        m_backups.setLastKnownProjectCount(*count);
}

// The coroutine uses its members after each co_await, so this object and the two it refers to must
// outlive the task.
QCoro::Task<DataLossCheck::Outcome> DataLossCheck::run()
{
    if (QuitController::isTerminating())
        co_return Outcome::skipped;
    // An unknown count is no evidence of a loss: never offer a restore for it.
    const std::optional<qint64> current = countProjects();
    if (!current)
        co_return Outcome::skipped;
    // Read before the branches below overwrite it.
    const std::optional<qint64> remembered = m_backups.lastKnownProjectCount();
    if (!isLossSuspected(remembered, *current)) {
        // An empty store is not copied, but its zero is still remembered, and after a zero
        // isLossSuspected() stays false.
        if (*current > 0)
            co_await m_backups.createBackup();
        m_backups.setLastKnownProjectCount(*current);
        co_return Outcome::passed;
    }

    const QList<BackupInfo> copies = m_backups.listBackups();
    // Relies on listBackups() putting the newest copy first.
    const std::optional<BackupInfo> newest = copies.isEmpty() ? std::nullopt : std::optional(copies.first());
    Log::warning(QStringLiteral("Main UI"),
        QStringLiteral("Potential data loss detected: expected projects but found %1").arg(*current));

    ModalAlert alert;
    alert.messageText = QStringLiteral("Data Loss Detected");
    if (!newest) {
        alert.informativeText = QStringLiteral("Your projects appear to be missing and no backup is available.");
        alert.buttons = { QStringLiteral("OK") };
        alert.cancelButton = 0;
        alert.run();
        // Accepts the present count, so the same drop is not reported again at the next check.
        rememberCurrentProjectCount();
        co_return Outcome::keptCurrent;
    }
    alert.informativeText = QStringLiteral("Your projects appear to be missing. A backup from ")
        + relativeAge(newest->date, QDateTime::currentDateTime())
        + QStringLiteral(" is available. Would you like to restore it?\n\nThe app will restart after restoration.");
    alert.buttons = { QStringLiteral("Restore from Backup"), QStringLiteral("Continue Anyway") };
    alert.cancelButton = 1;
    // Only index 0 restores; the second button, Escape and a result of -1 all carry on with the
    // current store.
    if (alert.run() != 0) {
        rememberCurrentProjectCount();
        co_return Outcome::keptCurrent;
    }
    const auto restored = co_await m_backups.restoreBackup(*newest);
    if (!restored)
        co_return Outcome::restoreFailed;
    Log::success(QStringLiteral("Main UI"), QStringLiteral("Backup restored successfully. Restarting app..."));
    if (m_relaunch)
        m_relaunch();
    co_return Outcome::restored;
}

bool DataLossCheck::startRelaunchWaiter()
{
    // Values go in as positional parameters, never into the script text.
    const QString script = QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\"");
    // With "sh -c", the argument after the script becomes $0, so the process id is $1 and the
    // program path $2. "kill -0" sends no signal and only tests whether the process exists.
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), script, QStringLiteral("tessary-relaunch"),
            QString::number(QCoreApplication::applicationPid()), QCoreApplication::applicationFilePath() });
}

} // namespace tessary
