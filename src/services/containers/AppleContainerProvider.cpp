/*
 * Serves a project from a Podman container, with a database container beside it when the project's
 * variables call for one. A start makes sure the engine runs, works out variables, ports and
 * serving plan, pulls images, brings up the database, runs the application and checks that it
 * stays up. Progress and results go to the run state store, keyed by project id. Container and
 * network names are derived from that id, so later calls find them without a stored list. A busy
 * set keeps start, stop and restart of one project from overlapping.
 */
#include "services/containers/AppleContainerProvider.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "core/TextScan.h"
#include "core/UuidText.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "services/containers/ContainerRouterScript.h"
#include "services/containers/ContainerServingPlan.h"
#include "services/containers/internal/PullProgressRelay.h"
#include "services/environments/SecretAccess.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/runtime/TcpProbe.h"
#include "services/secrets/KeychainService.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>

#include <qcoro/qcorotimer.h>

namespace tessary {

namespace {

// Container states are compared with this exact text; a container in another state counts as not
// running.
const QString runningState = QStringLiteral("running");

// The secret-store account of a sidecar volume's root password.
QString rootPasswordAccount(const QString &volumeName)
{
    // The account is tied to the volume because the database inside it keeps the password it was
    // first set up with.
    return QStringLiteral("container_db_root_") + volumeName;
}

} // namespace

// What a start needs of the project, read once before the first wait.
struct AppleContainerProvider::StartInput
{
    // The project can be deleted while a start waits, so it is held weakly and checked before use.
    // Id and name are copies, which keeps status updates and log lines possible without it.
    QPointer<Project> project;
    QUuid id;
    QString name;
};

AppleContainerProvider &AppleContainerProvider::shared()
{
    return SharedInstance<AppleContainerProvider>::get();
}

AppleContainerProvider::AppleContainerProvider(
    ContainerService &service, ProjectRunStateStore &runStates, const KeychainService &keychain, SecretAccess &secrets)
    : AppleContainerProvider(service, runStates, keychain, secrets, Options {})
{ }

AppleContainerProvider::AppleContainerProvider(ContainerService &service, ProjectRunStateStore &runStates,
    const KeychainService &keychain, SecretAccess &secrets, Options options, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_runStates(runStates)
    , m_keychain(keychain)
    , m_secrets(secrets)
    , m_options(std::move(options))
{
    // An empty folder means the default one, so writeRouterScript has a folder name to work with
    // either way.
    if (m_options.routerFolder.isEmpty())
        m_options.routerFolder = ContainerRouterScript::defaultFolder();
}

AppleContainerProvider::~AppleContainerProvider() = default;

QString AppleContainerProvider::displayName() const
{
    return tr("Podman Containers");
}

bool AppleContainerProvider::isAvailable() const
{
    // Says only that a podman binary was found. Whether the engine works shows later, when
    // runStart calls ensureSystemRunning.
    return m_service.binaryPath().has_value();
}

bool AppleContainerProvider::isInstalled() const
{
    return isAvailable();
}

QCoro::Task<bool> AppleContainerProvider::setPhpVersion(const QString &, const QString &)
{
    // Switching versions in place isn't supported here, so this and the two methods below change
    // nothing and answer false. The PHP version reaches the container through the serving plan at
    // the next start.
    co_return false;
}

QCoro::Task<bool> AppleContainerProvider::removePhpIsolation(const QString &)
{
    co_return false;
}

QCoro::Task<bool> AppleContainerProvider::setNodeVersion(const QString &, const QString &)
{
    co_return false;
}

QString AppleContainerProvider::engineNotWorkingMessage()
{
    return tr("The container system isn't working. Open a terminal and run `podman info` to see why, then try "
              "again.");
}

QString AppleContainerProvider::transferEngineNotWorkingMessage()
{
    return tr("The container service isn't working. Open a terminal and run `podman info` to see why, then try "
              "again.");
}

QString AppleContainerProvider::containerName(const QUuid &projectId, const QString &prefix)
{
    // The prefix alone tells application, sidecar and network of one project apart. Changing a
    // prefix or the id's spelling would leave existing containers unfound by stop and
    // removeContainers.
    return prefix + uuidTextLower(projectId);
}

// --- Start ----------------------------------------------------------------------------------------

QCoro::Task<bool> AppleContainerProvider::start(Project &project)
{
    const QUuid projectId = project.id();
    // A second request for the same project is turned down rather than queued. The id goes into
    // the set before the first co_await, so no other call can slip in between test and insert.
    if (m_busy.contains(projectId))
        co_return false;
    m_busy.insert(projectId);
    const StartInput input { &project, projectId, project.name() };
    const bool started = co_await runStart(input);
    // After the wait only the copied id is used, since the project reference may no longer be
    // valid.
    m_busy.remove(projectId);
    co_return started;
}

// Returns false so that runStart can record a failure and end with it in one statement.
bool AppleContainerProvider::fail(const QUuid &projectId, const QString &message)
{
    m_runStates.setState(ProjectRunState::failed, projectId);
    m_runStates.setStatusMessage(message, projectId);
    return false;
}

// Expects the caller to have put the project in m_busy. Steps that can fail cheaply, such as
// reading variables and checking ports, come before the image pulls, so a bad setting shows up
// without a long download.
QCoro::Task<bool> AppleContainerProvider::runStart(StartInput input)
{
    const QUuid id = input.id;
    const QString application = containerName(id, applicationPrefix);
    m_runStates.setState(ProjectRunState::starting, id);
    m_runStates.setStatusMessage(tr("Starting the container service…"), id);

    if (!co_await m_service.ensureSystemRunning())
        co_return fail(id, engineNotWorkingMessage());
    // The wait above may have outlived the project. From here to the reading of hostPort there is
    // no co_await, so the reference stays good for that stretch; a wait added in between would
    // need this check again.
    if (!input.project)
        co_return false;
    Project &project = *input.project;
    if (project.path().isEmpty())
        co_return fail(id, tr("This project has no folder on disk to serve."));
    const auto variables = localEnvironmentVariables(project);
    if (!variables)
        co_return fail(id, variables.error());
    // No value means the project runs without a sidecar, and the database steps below are skipped.
    const std::optional<ContainerDatabaseSpec> database = ContainerDatabaseSpec::forProject(*variables, id);
    const Ports ports = resolvePorts(project);
    // resolvePorts passes a stored port that is too large on unchanged or capped, so that it is
    // reported here instead of being replaced silently.
    if (ports.host < 1 || ports.host > 65535)
        co_return fail(id, tr("The project's host port %1 is not between 1 and 65535.").arg(ports.host));
    const std::optional<QString> router = writeRouterScript();
    if (!router)
        co_return fail(id, tr("Couldn't prepare the container router script."));
    const ContainerServingPlan plan
        = ContainerServingPlan::make(project.type(), project.phpVersion(), project.containerImage(), project.path(),
            ports.container, database ? std::optional(database->engine) : std::nullopt, *router);
    // Read after resolvePorts, which may just have assigned the port, and before the next wait,
    // after which the project is not touched again.
    const std::optional<qint64> hostPort = project.hostPort();

    const QString imageLabel = tr("image");
    const std::optional<QString> imageFailure = co_await ensureImage(plan.image, imageLabel, id, input.name);
    if (imageFailure)
        co_return fail(id, *imageFailure);

    // Later inserts replace earlier ones with the same key: the project's own variables come
    // first, then the sidecar's address and port, then the plan's values, which win.
    ContainerService::Variables environment = *variables;
    std::optional<QString> network;
    if (database) {
        const QString databaseLabel = tr("database image");
        const std::optional<QString> databaseFailure
            = co_await ensureImage(database->image, databaseLabel, id, input.name);
        if (databaseFailure)
            co_return fail(id, *databaseFailure);
        const std::optional<QString> address = co_await startDatabaseSidecar(*database, id);
        if (!address)
            co_return fail(id, tr("The database container failed to start."));
        environment.insert(database->appHostKey, *address);
        environment.insert(database->appPortKey, QString::number(database->containerPort));
        network = containerName(id, networkPrefix);
    }
    for (auto it = plan.environment.constBegin(); it != plan.environment.constEnd(); ++it)
        environment.insert(it.key(), it.value());

    // The name is the same at each start, so a container left from an earlier run has to go before
    // a new one can take it.
    if (co_await m_service.containerSummary(application))
        co_await m_service.removeContainer(application);

    ContainerService::RunSpec spec(application, uuidText(id), plan.image);
    spec.environment = environment;
    spec.network = network;
    spec.volumes = plan.volumes;
    spec.publishedPorts = { QStringLiteral("127.0.0.1:%1:%2").arg(ports.host).arg(ports.container) };
    spec.workingDirectory = plan.workingDirectory;
    spec.command = plan.command;
    spec.init = true;
    const ContainerService::RunOutcome outcome = co_await m_service.run(spec);
    if (!outcome.succeeded())
        co_return fail(id, outcome.message());

    // A command that dies at once can still look like a successful run. Waiting before the state
    // is read lets such an exit show.
    co_await QCoro::sleepFor(m_options.timing.settle);
    const std::optional<ContainerService::ContainerSummary> summary = co_await m_service.containerSummary(application);
    if (summary && summary->state == runningState) {
        m_runStates.setState(ProjectRunState::running, id);
        // The result only sets the reachability shown for the project; a server that doesn't
        // answer yet does not turn the start into a failure.
        co_await probeServedAddress(
            id, hostPort, m_options.timing.probeAttempts, m_options.timing.probeIntervalSeconds);
        co_return true;
    }
    // The exited container is left in place, so its output can still be read. The next start
    // removes it.
    const QString logText = co_await m_service.logs(application);
    co_return fail(id, exitMessage(logText));
}

AppleContainerProvider::Ports AppleContainerProvider::resolvePorts(Project &project) const
{
    Ports ports;
    // A container port below 1 counts as not set and becomes 80.
    ports.container = project.containerPort() >= 1 ? int(project.containerPort()) : 80;
    const std::optional<qint64> stored = project.hostPort();
    if (stored && *stored >= 1) {
        // 70000 stays 70000 and is refused by runStart. Values beyond int are capped, since a
        // plain cast could wrap into a valid port: 4294975376 would turn into 8080.
        ports.host = *stored > 65535 ? int(std::min<qint64>(*stored, std::numeric_limits<int>::max())) : int(*stored);
        return ports;
    }
    // The chosen port is stored in the project, so later starts and localUrl use the same one.
    // Without a model context it is set on the object but not saved here.
    ports.host = allocateFreePort();
    project.setHostPort(ports.host);
    if (ModelContext *context = project.modelContext()) {
        // The port is kept in memory for this run even when the store refuses it.
        if (const auto saved = context->save(); !saved)
            Log::warning(
                project.name(), QStringLiteral("Couldn't save the assigned host port: ") + saved.error().message());
    }
    return ports;
}

int AppleContainerProvider::allocateFreePort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free one. If listening fails, 8080 is the fallback.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 8080;
    // Read before close, because a server that no longer listens reports port 0.
    const int port = server.serverPort();
    server.close();
    return port > 0 ? port : 8080;
}

std::expected<ContainerDatabaseSpec::Variables, QString> AppleContainerProvider::localEnvironmentVariables(
    const Project &project) const
{
    const QList<ProjectEnvironment *> environments = project.projectEnvironments();
    if (environments.isEmpty())
        return ContainerDatabaseSpec::Variables {};
    // The environment named exactly "local" is preferred; without one, the first in the list is
    // used.
    ProjectEnvironment *local = environments.first();
    for (ProjectEnvironment *environment : environments) {
        if (environment->name() == QLatin1String("local")) {
            local = environment;
            break;
        }
    }
    // Sealed variables that cannot be opened would read as none, and the project would start without
    // its database.
    if (m_secrets.secretsAreLocked(*local))
        return std::unexpected(
            tr("Couldn't read the project's local variables: the keyring is locked or unavailable."));
    // Secrets without a name are skipped, and when a name occurs twice the later value replaces
    // the earlier.
    ContainerDatabaseSpec::Variables variables;
    for (const Secret &secret : m_secrets.secrets(*local))
        if (!secret.name.isEmpty())
            variables.insert(secret.name, secret.value);
    return variables;
}

std::optional<QString> AppleContainerProvider::writeRouterScript() const
{
    return ContainerRouterScript::write(m_options.routerFolder);
}

// The result is the failure text, so an empty optional means the image is there. Arguments are
// taken by value because the coroutine uses them after its waits.
QCoro::Task<std::optional<QString>> AppleContainerProvider::ensureImage(
    QString reference, QString label, QUuid projectId, QString projectName)
{
    if (co_await m_service.imageExists(reference))
        co_return std::nullopt;
    m_runStates.setStatusMessage(tr("Pulling %1 %2…").arg(label, reference), projectId);
    Log::info(projectName, QStringLiteral("Pulling ") + reference);
    // The relay's callback holds the store weakly, so a delivery that comes after the store is
    // gone still logs but sets no status.
    QPointer<ProjectRunStateStore> runStates(&m_runStates);
    PullProgressRelay relay(
        [runStates, projectId, projectName, label](const PullProgressRelay::Delivery &delivery) {
            if (runStates)
                runStates->setStatusMessage(tr("Pulling %1 · %2").arg(label, delivery.newest), projectId);
            // The status shows just the newest line, while the log gets the whole batch. With 12
            // lines left out, "… 12 more lines" is added at the end.
            QString text = delivery.lines.join(QLatin1Char('\n'));
            if (delivery.leftOut > 0)
                text += QStringLiteral("\n… %1 more lines").arg(delivery.leftOut);
            Log::info(projectName, text);
        },
        m_options.timing.progressInterval);
    const std::optional<QString> failure = co_await m_service.pullImageStreaming(reference, relay.poster());
    // finish comes before the status is cleared, since a delivery after the clear would put a pull
    // message back. On failure the caller sets its own message afterwards, through fail.
    relay.finish();
    m_runStates.setStatusMessage(std::nullopt, projectId);
    if (failure) {
        Log::warning(projectName, QStringLiteral("Couldn't pull ") + reference + QStringLiteral(": ") + *failure);
        co_return tr("Couldn't pull %1. %2").arg(reference, *failure);
    }
    co_return std::nullopt;
}

std::expected<QString, QString> AppleContainerProvider::sidecarRootPassword(const QString &volumeName) const
{
    const QString account = rootPasswordAccount(volumeName);
    const auto stored = m_keychain.readText(account);
    if (stored)
        return *stored;
    // Only a missing entry leads to a new password. With a locked keyring, for instance, an
    // existing one may be there unread, and writing another would shut the application of that
    // password out of its volume.
    if (stored.error().kind != SecretStoreError::Kind::notFound)
        return std::unexpected(stored.error().message());
    // 24 random bytes fill six 32-bit words and encode to 32 characters. The URL alphabet uses
    // letters, digits, "-" and "_" only.
    QByteArray random(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QString password
        = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Stored before it is handed out, so no volume is set up with a password that was not kept.
    if (const auto written = m_keychain.writeText(account, password); !written)
        return std::unexpected(written.error().message());
    return password;
}

// Gives the sidecar's address, or nothing when network, volume, container or address can't be had.
// Network and volume come first because runSidecar refers to both by name.
QCoro::Task<std::optional<QString>> AppleContainerProvider::startDatabaseSidecar(
    ContainerDatabaseSpec spec, QUuid projectId)
{
    const QString sidecar = containerName(projectId, sidecarPrefix);
    const QString network = containerName(projectId, networkPrefix);
    const bool networkReady = co_await m_service.ensureNetwork(network);
    if (!networkReady)
        co_return std::nullopt;
    const bool volumeReady = co_await m_service.ensureVolume(spec.volumeName);
    if (!volumeReady)
        co_return std::nullopt;
    const std::optional<ContainerService::ContainerSummary> existing = co_await m_service.containerSummary(sidecar);
    // A running sidecar is reused, a stopped one is started again, and only a missing one is
    // created. An existing container keeps the environment it was created with, so changed
    // variables don't reach it here.
    bool running = existing && existing->state == runningState;
    if (existing && !running)
        running = co_await m_service.start(sidecar);
    else if (!existing)
        running = co_await runSidecar(spec, projectId);
    if (!running)
        co_return std::nullopt;
    // Asked for after each start rather than remembered, as a container can come back with another
    // address.
    const std::optional<QString> address
        = co_await waitForAddress(sidecar, m_options.timing.addressAttempts, m_options.timing.addressInterval);
    if (!address)
        co_return std::nullopt;
    const QStringList readiness { QStringLiteral("sh"), QStringLiteral("-c"), spec.readinessCommand() };
    const ContainerService::Variables credentials = spec.commandEnvironment();
    for (int check = 0; check < m_options.timing.readinessChecks; ++check) {
        bool ready = false;
        // Without a podman binary the check counts as not ready, and the loop goes on to the next
        // wait.
        if (m_service.binaryPath())
            ready = co_await m_service.execSucceeds(sidecar, readiness, credentials);
        if (ready)
            break;
        co_await QCoro::sleepFor(m_options.timing.readinessInterval);
    }
    // A database that never says it is ready does not keep the project from starting.
    co_return address;
}

QCoro::Task<bool> AppleContainerProvider::runSidecar(ContainerDatabaseSpec spec, QUuid projectId)
{
    ContainerService::RunSpec run(containerName(projectId, sidecarPrefix), uuidText(projectId), spec.image);
    run.environment = spec.containerEnvironment;
    if (spec.needsStoredRootPassword) {
        // When the password can't be read or stored, the container is not created at all, as its
        // volume would then be set up without a known password.
        const std::expected<QString, QString> password = sidecarRootPassword(spec.volumeName);
        if (!password) {
            Log::warning(QStringLiteral("Containers"),
                QStringLiteral("Couldn't keep the database container's root password: ") + password.error());
            co_return false;
        }
        run.environment.insert(ContainerDatabaseSpec::rootPasswordVariable, *password);
    }
    run.network = containerName(projectId, networkPrefix);
    // The named volume holds the data directory, so the data outlives the container. No port is
    // published here; the application reaches the database over the project network.
    run.volumes = { spec.volumeName + QLatin1Char(':') + spec.dataDirectory };
    const ContainerService::RunOutcome outcome = co_await m_service.run(run);
    co_return outcome.succeeded();
}

QCoro::Task<std::optional<QString>> AppleContainerProvider::waitForAddress(
    QString name, int attempts, std::chrono::milliseconds interval)
{
    // At least one try is made, even for zero or negative attempts. The wait falls only between
    // tries, so three tries wait twice.
    const int tries = std::max(1, attempts);
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (const std::optional<QString> address = co_await m_service.ipAddress(name))
            co_return address;
        if (attempt + 1 < tries)
            co_await QCoro::sleepFor(interval);
    }
    co_return std::nullopt;
}

QString AppleContainerProvider::exitMessage(const QString &logs)
{
    // Keeps the last line that isn't blank, trimmed, as the likeliest reason for the exit.
    // "Booting", an empty line and "No such file" give "No such file".
    QString last;
    QString line;
    const auto endLine = [&] {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            last = trimmed;
        line.clear();
    };
    for (const QChar c : logs) {
        if (isLineBreak(c))
            endLine();
        else
            line.append(c);
    }
    // Text after the last line break has not been closed by the loop, so it is taken in here.
    endLine();
    if (last.isEmpty())
        return tr("The container exited right after starting. Check the logs for details.");
    return tr("The container exited right after starting: %1").arg(last);
}

QCoro::Task<void> AppleContainerProvider::probeServedAddress(
    QUuid projectId, std::optional<qint64> hostPort, int attempts, double intervalSeconds)
{
    // Without a usable port the reachability is set to unknown instead of false, as nothing was
    // tried.
    if (!hostPort || *hostPort < 1) {
        m_runStates.setServedReachability(std::nullopt, projectId);
        co_return;
    }
    const QString host = QStringLiteral("127.0.0.1");
    // The cap keeps the conversion to int from overflowing on a huge stored value.
    const bool reachable
        = co_await waitForTCPConnect(host, int(std::min<qint64>(*hostPort, 65536)), attempts, intervalSeconds);
    m_runStates.setServedReachability(reachable, projectId);
}

// --- Stop, restart, status, address, logs, removal --------------------------------------------------

QCoro::Task<bool> AppleContainerProvider::stop(Project &project)
{
    const QUuid projectId = project.id();
    if (m_busy.contains(projectId))
        co_return false;
    m_busy.insert(projectId);
    const bool stopped = co_await runStop(projectId);
    m_busy.remove(projectId);
    co_return stopped;
}

QCoro::Task<bool> AppleContainerProvider::runStop(QUuid projectId)
{
    const QString application = containerName(projectId, applicationPrefix);
    const QString sidecar = containerName(projectId, sidecarPrefix);
    m_runStates.setState(ProjectRunState::stopping, projectId);
    // The application goes first, so it doesn't lose its database while still running. The
    // sidecar's own result has no influence on the outcome.
    bool stopped = co_await m_service.stop(application);
    if (co_await m_service.containerSummary(sidecar))
        co_await m_service.stop(sidecar);
    if (!stopped) {
        // A container that is gone, or already not running, is as stopped as the user asked.
        const ContainerService::ContainerLookup lookup = co_await m_service.lookupContainer(application);
        // A failed lookup matches neither case, so an unanswered question leaves the stop failed.
        stopped = lookup.kind == ContainerService::ContainerLookup::Kind::absent
            || (lookup.kind == ContainerService::ContainerLookup::Kind::found && lookup.summary.state != runningState);
    }
    m_runStates.setState(stopped ? ProjectRunState::stopped : ProjectRunState::failed, projectId);
    m_runStates.setServedReachability(std::nullopt, projectId);
    co_return stopped;
}

QCoro::Task<bool> AppleContainerProvider::restart(Project &project)
{
    const QUuid projectId = project.id();
    if (m_busy.contains(projectId))
        co_return false;
    m_busy.insert(projectId);
    const StartInput input { &project, projectId, project.name() };
    // Both halves run under one busy mark. They are called directly because stop and start would
    // turn the project down while it is in m_busy. The start is tried even after a failed stop,
    // but the result is true only if both worked.
    const bool stopped = co_await runStop(projectId);
    const bool started = co_await runStart(input);
    m_busy.remove(projectId);
    co_return stopped &&started;
}

QCoro::Task<void> AppleContainerProvider::refreshStatus(Project &project)
{
    const QUuid projectId = project.id();
    const std::optional<qint64> hostPort = project.hostPort();
    const ProjectRunState stored = m_runStates.state(projectId).value_or(ProjectRunState::stopped);
    // States in transition belong to the running operation, and a failure stays visible until a
    // new start or stop replaces it.
    if (stored == ProjectRunState::failed || stored == ProjectRunState::starting || stored == ProjectRunState::stopping)
        co_return;
    const QString application = containerName(projectId, applicationPrefix);
    const ContainerService::ContainerLookup lookup = co_await m_service.lookupContainerForStatus(application);
    // A failed query says nothing about the container, so the known state is kept.
    if (lookup.kind == ContainerService::ContainerLookup::Kind::queryFailed)
        co_return;
    // A start or stop that began while the listing was read has the state now.
    const ProjectRunState now = m_runStates.state(projectId).value_or(ProjectRunState::stopped);
    if (now == ProjectRunState::failed || now == ProjectRunState::starting || now == ProjectRunState::stopping)
        co_return;
    const bool running
        = lookup.kind == ContainerService::ContainerLookup::Kind::found && lookup.summary.state == runningState;
    m_runStates.setState(running ? ProjectRunState::running : ProjectRunState::stopped, projectId);
    // One attempt without a pause keeps the refresh short, unlike the repeated probing after a
    // start.
    if (running)
        co_await probeServedAddress(projectId, hostPort, 1, 0.0);
    else
        m_runStates.setServedReachability(std::nullopt, projectId);
}

std::optional<QUrl> AppleContainerProvider::localUrl(const Project &project) const
{
    // Uses the stored port and does not ask whether the container runs. A project that never got a
    // port has no address.
    const std::optional<qint64> port = project.hostPort();
    if (!port || *port < 1)
        return std::nullopt;
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(*port));
}

QCoro::Task<QString> AppleContainerProvider::logs(const Project &project)
{
    // The name is worked out before the wait, so the project isn't needed afterwards.
    const QString application = containerName(project.id(), applicationPrefix);
    co_return co_await m_service.logs(application);
}

QCoro::Task<void> AppleContainerProvider::removeContainers(QUuid projectId)
{
    // Containers go before the network and volume they use, since Podman refuses to remove those
    // while in use. Results are not checked, so a container that doesn't exist doesn't stop the
    // rest of the removal.
    for (const QString &prefix : { applicationPrefix, sidecarPrefix }) {
        const QString name = containerName(projectId, prefix);
        co_await m_service.stop(name);
        co_await m_service.removeContainer(name);
    }
    const QString network = containerName(projectId, networkPrefix);
    co_await m_service.removeNetwork(network);
    // The volume is looked up under the same name as the sidecar container. Removing it deletes
    // the project's database data.
    const QString volume = containerName(projectId, sidecarPrefix);
    co_await m_service.removeVolume(volume);
    // A new volume gets a new root password.
    m_keychain.deleteItem(rootPasswordAccount(volume));
    m_runStates.setState(ProjectRunState::stopped, projectId);
}

} // namespace tessary
