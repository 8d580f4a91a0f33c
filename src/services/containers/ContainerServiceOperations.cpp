// The operations of ContainerService that run one or a few engine commands each.

#include "services/containers/ContainerService.h"

#include "services/containers/internal/ContainerServiceParts.h"
#include "services/containers/internal/PodmanCommandLine.h"

#include <QPromise>
#include <QTemporaryFile>

#include <qcoro/qcorofuture.h>

namespace tessary {

namespace {

// Turns short engine commands into plain answers: a bool, an optional value, a listing or a
// RunOutcome. Arguments are built here or by PodmanCommandLine, run through runCLI (logs goes
// through runCommand), and the exit code decides the result. Operations that can change containers
// call markContainersChanged once the command has returned, which makes status listings taken
// earlier stale. Direct look-ups list afresh each time, while status look-ups go through
// statusListing, which shares one listing among callers by means of a generation number and an age
// limit.
const QString startFailedFallback = QStringLiteral("The container failed to start.");
const QString noResponse = QStringLiteral("The container CLI did not respond.");

// An empty result, where nothing ran to its end, counts as failure just like a non-zero exit code.
// Callers that return this bool can't tell the two apart.
bool succeeded(const std::optional<ContainerService::CommandResult> &result)
{
    return result && result->exitCode == 0;
}

} // namespace

// Plans the environment, writes the private file if one is needed, runs the engine, and makes at
// most one second attempt, only when the error output names a missing network.
QCoro::Task<ContainerService::RunOutcome> ContainerService::run(RunSpec spec)
{
    const PodmanCommandLine::EnvironmentPlan plan = PodmanCommandLine::planEnvironment(spec.environment);
    if (plan.invalidName)
        co_return RunOutcome::failure(
            QStringLiteral("The variable name “%1” can't be given to a container.").arg(*plan.invalidName));
    // The variables, passwords among them, go through a file only this user can read, removed when
    // the run is over.
    QTemporaryFile environmentFile;
    // Stays empty when the plan has no file text; runArguments then receives an empty path.
    QString environmentPath;
    if (!plan.fileText.isEmpty()) {
        // The engine is another process and reads the file by its path, so buffered text must be
        // flushed before it starts. A short write counts as a failure too.
        if (!environmentFile.open() || environmentFile.write(plan.fileText) != plan.fileText.size()
            || !environmentFile.flush())
            co_return RunOutcome::failure(QStringLiteral("Couldn't prepare the container's environment file."));
        environmentPath = environmentFile.fileName();
    }
    const QStringList arguments = PodmanCommandLine::runArguments(spec, environmentPath, plan.namedOnly);
    std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout, plan.engineEnvironment);
    // Done before the result is looked at: a run that failed or timed out may still have left a
    // container behind.
    markContainersChanged();
    if (!result)
        co_return RunOutcome::failure(noResponse);
    if (result->exitCode == 0)
        co_return RunOutcome::success();
    // A network removed behind the program's back is made again, and the run tried once more.
    if (spec.network && !spec.network->isEmpty() && PodmanCommandLine::isMissingNetwork(result->standardError)) {
        const QString network = *spec.network;
        // If the network can't be made, control falls through to the last line, which reports the
        // first run's error.
        if (co_await ensureNetwork(network)) {
            // The same arguments still hold, because environmentFile lives in the coroutine's
            // frame and is removed only when run() ends, after both attempts.
            const std::optional<CommandResult> again
                = co_await runCLI(arguments, commandTimeout, plan.engineEnvironment);
            markContainersChanged();
            if (!again)
                co_return RunOutcome::failure(noResponse);
            if (again->exitCode == 0)
                co_return RunOutcome::success();
            co_return RunOutcome::failure(failureLine(again->standardError, startFailedFallback));
        }
    }
    co_return RunOutcome::failure(failureLine(result->standardError, startFailedFallback));
}

QCoro::Task<bool> ContainerService::start(QString name)
{
    const QStringList arguments { QStringLiteral("start"), name };
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    markContainersChanged();
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::stop(QString name)
{
    const QStringList arguments { QStringLiteral("stop"), name };
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    markContainersChanged();
    co_return succeeded(result);
}

QCoro::Task<void> ContainerService::removeContainer(QString name)
{
    // `--force` lets the engine remove a container that is still running, so no separate stop is
    // needed.
    const QStringList arguments { QStringLiteral("rm"), QStringLiteral("--force"), name };
    co_await runCLI(arguments, commandTimeout);
    markContainersChanged();
}

QCoro::Task<QString> ContainerService::logs(QString name)
{
    // A server writes its log to standard error as often as to standard output; both are the log.
    const QStringList arguments = PodmanCommandLine::logsArguments(name);
    const Variables noVariables;
    // The last argument merges the error output into standardOutput, so the one text returned
    // below holds both streams.
    const std::optional<CommandResult> result = co_await runCommand(arguments, commandTimeout, noVariables, true);
    // Podman's own complaint (no such container) is not the container's log.
    if (!result || result->exitCode != 0)
        co_return QString();
    co_return result->standardOutput;
}

QCoro::Task<ContainerService::Listing> ContainerService::listContainers(bool all)
{
    const QStringList arguments = PodmanCommandLine::listArguments(all);
    // Uses the shorter listingTimeout, 12 seconds against the 45 of commandTimeout.
    const std::optional<CommandResult> result = co_await runCLI(arguments, listingTimeout);
    if (!result)
        co_return std::unexpected(QStringLiteral("The container CLI could not be run"));
    if (result->exitCode != 0) {
        // The engine's own words are preferred. With blank error output and exit code 125, the
        // error reads "container ls exited 125".
        const QString reason = result->standardError.trimmed();
        co_return std::unexpected(
            reason.isEmpty() ? QStringLiteral("container ls exited ") + QString::number(result->exitCode) : reason);
    }
    co_return PodmanCommandLine::decodeListing(result->standardOutput.toUtf8());
}

namespace {

// Keeps a failed listing apart from an absent container, so that callers don't take an engine
// problem for a removal. Names must match exactly, including case.
ContainerService::ContainerLookup lookUp(const ContainerService::Listing &listing, const QString &name)
{
    if (!listing)
        return ContainerService::ContainerLookup::queryFailed(listing.error());
    for (const ContainerService::ContainerSummary &summary : *listing)
        if (summary.id == name)
            return ContainerService::ContainerLookup::found(summary);
    return ContainerService::ContainerLookup::absent();
}

} // namespace

QCoro::Task<ContainerService::ContainerLookup> ContainerService::lookupContainer(QString name)
{
    const Listing listing = co_await listContainers(true);
    co_return lookUp(listing, name);
}

QCoro::Task<std::optional<ContainerService::ContainerSummary>> ContainerService::containerSummary(QString name)
{
    // The message of a failed query is dropped here; callers that need it use lookupContainer.
    const ContainerLookup lookup = co_await lookupContainer(name);
    if (lookup.kind != ContainerLookup::Kind::found)
        co_return std::nullopt;
    co_return lookup.summary;
}

QCoro::Task<ContainerService::ContainerLookup> ContainerService::lookupContainerForStatus(QString name)
{
    const Listing listing = co_await statusListing();
    co_return lookUp(listing, name);
}

// Tries three sources in turn: the kept listing, one in flight, a new one. The first two count
// only when their generation is still the current one. No suspension lies between these checks and
// the storing of a new promise, so on the GUI thread two refreshes can't both start a listing for
// the same generation.
QCoro::Task<ContainerService::Listing> ContainerService::statusListing()
{
    StatusListing &status = *m_statusListing;
    // The age must be below the lifetime: with 2000 ms, a listing aged 1999 ms is served and one
    // aged 2000 ms is not.
    if (status.last && status.lastGeneration == status.generation
        && std::chrono::steady_clock::now() - status.takenAt < m_options.statusListingLifetime) {
        // A copy: GCC 12 moves from the operand of co_return even when it is no local.
        const Listing kept = *status.last;
        co_return kept;
    }
    if (status.inFlight && status.inFlightGeneration == status.generation) {
        // The future keeps the shared result alive, so the caller that started the listing may
        // reset inFlight before this one resumes.
        const QFuture<Listing> joined = status.inFlight->future();
        co_return co_await joined;
    }
    auto promise = std::make_shared<QPromise<Listing>>();
    promise->start();
    // Stored before the first co_await, so a refresh arriving while the engine runs finds it and
    // joins.
    status.inFlight = promise;
    const quint64 generation = status.generation;
    status.inFlightGeneration = generation;
    // Age counts from before the command ran, since the listing may show the state of any moment
    // after that. One that took 1500 ms serves for only 500 ms more.
    const auto startedAt = std::chrono::steady_clock::now();
    Listing listing = co_await listContainers(true);
    // A listing that a change overtook is handed to those who asked for it, and kept for nobody else.
    if (status.generation == generation) {
        // For example, if a listing starts at generation 4 and a change makes it 5 meanwhile, this
        // block is skipped and the next refresh lists again.
        status.last = listing;
        status.lastGeneration = generation;
        status.takenAt = startedAt;
    }
    // A refresh of a newer generation may have put its own promise here in the meantime; that one
    // must stay.
    if (status.inFlight == promise)
        status.inFlight.reset();
    // The shared state is settled before the joined callers are released, so whatever they do next
    // sees the finished listing and no stale promise.
    promise->addResult(listing);
    promise->finish();
    co_return listing;
}

QCoro::Task<std::optional<QString>> ContainerService::ipAddress(QString name)
{
    const QStringList arguments = PodmanCommandLine::inspectArguments(name);
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    // No value covers both a failed inspect and, through the decoder, a container without an
    // address.
    if (!succeeded(result))
        co_return std::nullopt;
    co_return PodmanCommandLine::decodeIpAddress(result->standardOutput.toUtf8());
}

QCoro::Task<bool> ContainerService::networkExists(QString name)
{
    const QStringList arguments = PodmanCommandLine::existsArguments(QStringLiteral("network"), name);
    // False means "not confirmed": a missing engine or a time-out gives the same answer as a
    // missing network.
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::volumeExists(QString name)
{
    const QStringList arguments = PodmanCommandLine::existsArguments(QStringLiteral("volume"), name);
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::ensureNetwork(QString name)
{
    if (co_await networkExists(name))
        co_return true;
    const QStringList arguments { QStringLiteral("network"), QStringLiteral("create"), name };
    const std::optional<CommandResult> created = co_await runCLI(arguments, commandTimeout);
    if (succeeded(created))
        co_return true;
    // Creation also fails when someone else made the network after the first check, so existence
    // is asked again and decides. At most three commands run, each with its own time-out.
    co_return co_await networkExists(name);
}

QCoro::Task<bool> ContainerService::ensureVolume(QString name)
{
    if (co_await volumeExists(name))
        co_return true;
    const QStringList arguments { QStringLiteral("volume"), QStringLiteral("create"), name };
    const std::optional<CommandResult> created = co_await runCLI(arguments, commandTimeout);
    if (succeeded(created))
        co_return true;
    // As with networks, a volume that came into being between the check and the creation counts as
    // success.
    co_return co_await volumeExists(name);
}

QCoro::Task<bool> ContainerService::removeNetwork(QString name)
{
    // Without a force flag Podman refuses to remove a network that containers still use. That ends
    // as false and changes no container, so the status listings stay valid.
    const QStringList arguments { QStringLiteral("network"), QStringLiteral("rm"), name };
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::removeVolume(QString name)
{
    // Podman likewise refuses while a container uses the volume, so containers have to be removed
    // before their volumes.
    const QStringList arguments { QStringLiteral("volume"), QStringLiteral("rm"), name };
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::imageExists(QString reference)
{
    const QStringList arguments = PodmanCommandLine::imageExistsArguments(reference);
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::isSystemRunning()
{
    const QStringList arguments = PodmanCommandLine::infoArguments();
    // Also false when shell execution is off or the engine isn't found, because runCLI then
    // returns nothing.
    const std::optional<CommandResult> result = co_await runCLI(arguments, commandTimeout);
    co_return succeeded(result);
}

QCoro::Task<bool> ContainerService::ensureSystemRunning()
{
    // A daemonless engine has nothing to start: it works or it does not.
    co_return co_await isSystemRunning();
}

} // namespace tessary
