// The container provider's database dump and restore, run inside the project's database sidecar.

#include "services/containers/AppleContainerProvider.h"

#include "models/Project.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

namespace tessary {

namespace {

// The client could not reach the server, so it read none of its input: nothing of the file was
// applied, and trying again cannot apply anything twice. (mysql and psql connect before they read.)
bool failedBeforeReadingInput(const QString &message)
{
    // Each text is looked for anywhere in the message, with case respected. Error 2013 is listed
    // only with its handshake wording, because a connection can also be lost in the middle of a
    // restore, after statements have taken effect. A message that matches none of these counts as
    // input already read, so an unknown failure stops a restore instead of repeating it.
    static const char *const signs[] = {
        "ERROR 2002", // no socket or server
        "ERROR 2003", // cannot connect over TCP
        "ERROR 2005", // unknown host
        "ERROR 2013 (HY000): Lost connection to server at 'handshake",
        "ERROR 2013 (HY000): Lost connection to MySQL server at 'reading initial communication packet",
        "could not connect to server",
        "connection to server at",
        "the database system is starting up",
    };
    for (const char *sign : signs)
        if (message.contains(QLatin1String(sign)))
            return true;
    return false;
}

} // namespace

// Not a coroutine itself: it hands on the task of transfer(), which takes the file name by value,
// so the caller's string need not outlive the call.
QCoro::Task<DatabaseTransferOutcome> AppleContainerProvider::backupDatabase(
    Project &project, const QString &destinationFile, bool startIfNeeded)
{
    return transfer(project, destinationFile, startIfNeeded, true);
}

QCoro::Task<DatabaseTransferOutcome> AppleContainerProvider::restoreDatabase(
    Project &project, const QString &sourceFile, bool startIfNeeded)
{
    return transfer(project, sourceFile, startIfNeeded, false);
}

QCoro::Task<DatabaseTransferOutcome> AppleContainerProvider::transfer(
    Project &project, QString file, bool startIfNeeded, bool backup)
{
    // The id, the name and the variables are taken before the first co_await. The project may be
    // deleted during any later wait, so from then on it is reached only through the guard.
    const QUuid projectId = project.id();
    const QString projectName = project.name();
    QPointer<Project> guard(&project);
    const auto variables = localEnvironmentVariables(project);
    if (!variables)
        co_return DatabaseTransferOutcome::failed(variables.error());
    const std::optional<ContainerDatabaseSpec> spec = ContainerDatabaseSpec::forProject(*variables, projectId);
    if (!spec)
        co_return DatabaseTransferOutcome::skipped(backup ? tr("This project has no database to back up.")
                                                          : tr("This project has no database to restore into."));
    const bool engineWorks = co_await m_service.ensureSystemRunning();
    if (!engineWorks)
        co_return DatabaseTransferOutcome::failed(transferEngineNotWorkingMessage());

    const QString sidecar = containerName(projectId, sidecarPrefix);
    const std::optional<ContainerService::ContainerSummary> summary = co_await m_service.containerSummary(sidecar);
    // A sidecar without a summary counts as not running. The flag also decides the end of the
    // transfer: a sidecar found running is left running, one started here is stopped again.
    const bool startedHere = !summary || summary->state != QLatin1String("running");
    int attempts = 1;
    if (startedHere) {
        if (!startIfNeeded)
            co_return DatabaseTransferOutcome::skipped(backup
                    ? tr("The database sidecar isn't running. Start the project to back up its database.")
                    : tr("The database sidecar isn't running. Start the project to restore its database."));
        const QString label = tr("database image");
        const std::optional<QString> imageFailure = co_await ensureImage(spec->image, label, projectId, projectName);
        if (imageFailure)
            co_return DatabaseTransferOutcome::failed(backup
                    ? tr("Couldn't prepare the database image to back it up.")
                    : tr("Couldn't prepare the database image to restore into it."));
        const std::optional<QString> address = co_await startDatabaseSidecar(*spec, projectId);
        if (!address)
            co_return DatabaseTransferOutcome::failed(backup
                    ? tr("The database container couldn't be started to back it up.")
                    : tr("The database container couldn't be started to restore into it."));
        // A sidecar that was already running gets a single attempt; one that has just started may
        // still refuse connections. The lower bound of 1 keeps the loop below from being skipped
        // when the setting is 0 or negative.
        attempts = std::max(1, m_options.timing.transferAttempts);
    }

    // The spec gives one shell line with its arguments already quoted, so it has to go through a
    // shell as a single argument.
    const QStringList command { QStringLiteral("sh"), QStringLiteral("-c"),
        backup ? spec->dumpCommand() : spec->restoreCommand() };
    const ContainerService::Variables credentials = spec->commandEnvironment();
    // A placeholder that the first attempt replaces, as attempts is at least 1.
    ContainerService::RunOutcome outcome = ContainerService::RunOutcome::failure(QString());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (backup)
            outcome = co_await m_service.execToFile(sidecar, command, file, credentials);
        else
            outcome = co_await m_service.execFromFile(sidecar, command, file, credentials);
        if (outcome.succeeded())
            break;
        // A dump can be made again from the start; a restore only when none of it reached the database.
        if (!backup && !failedBeforeReadingInput(outcome.message()))
            break;
        // No wait follows the last attempt. With the default 10 attempts and 1500 ms there are at
        // most nine waits, 13.5 seconds beside the time the commands take.
        if (attempt + 1 < attempts)
            co_await QCoro::sleepFor(m_options.timing.transferInterval);
    }

    // Reached after success and failure alike. The result of the stop is not looked at, so the
    // answer below speaks of the transfer alone. The guard is tested after the stop because the
    // project may have gone during that wait.
    if (startedHere) {
        co_await m_service.stop(sidecar);
        if (guard)
            co_await refreshStatus(*guard);
    }
    if (outcome.succeeded())
        co_return DatabaseTransferOutcome::succeeded();
    co_return DatabaseTransferOutcome::failed(outcome.message());
}

} // namespace tessary
