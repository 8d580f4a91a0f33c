#pragma once

#include <QByteArrayView>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace tessary {

struct Command;

// The one object through which the program drives the container engine, Podman. It finds the
// `podman` executable, runs one engine command at a time per call with a time-out and collects what it
// printed, and offers the operations the container provider needs (run, start, stop, remove, list,
// inspect, logs, networks, volumes, images, engine status, image pull and commands run inside a
// container). Podman's own arguments and JSON are known only to internal/PodmanCommandLine.
//
// Everything starts on the GUI thread and suspends while the engine runs off it; nothing here logs or
// notifies (its callers do). Every start of the engine, and of the login shell that finds it, needs
// shell command execution to be allowed.
class ContainerService : public QObject
{
    Q_OBJECT

public:
    using Variables = QMap<QString, QString>;

    // The outcome of one finished engine command.
    struct CommandResult
    {
        // The exit status; -1 for a command stopped by its time-out or ended by a signal.
        qint32 exitCode = 0;
        // Decoded as UTF-8; empty when not valid UTF-8.
        QString standardOutput;
        // Likewise, or the runner's own message after a time-out or a crash.
        QString standardError;

        bool operator==(const CommandResult &) const = default;
    };

    // What run() starts.
    struct RunSpec
    {
        RunSpec(const QString &name, const QString &projectLabel, const QString &image);

        // Also its identifier in listings.
        QString name;
        // The value of the label "com.tessary.project".
        QString projectLabel;
        QString image;
        // Reaches the container through a private environment file, never the command line.
        Variables environment;
        std::optional<QString> network;
        // "source:target[:options]", as the engine takes them.
        QStringList volumes;
        // "127.0.0.1:host:container".
        QStringList publishedPorts;
        std::optional<QString> workingDirectory;
        // After the image; empty runs the image's own entry point.
        QStringList command;
        // A small init process as the container's first process, so a server that installs no signal
        // handlers of its own (PHP's built-in one) still ends when the container is stopped.
        bool init = false;
    };

    // success, or failure with a message.
    struct RunOutcome
    {
        std::optional<QString> failureMessage;

        static RunOutcome success() { return {}; }
        static RunOutcome failure(const QString &message) { return { message }; }
        bool succeeded() const { return !failureMessage; }
        QString message() const { return failureMessage.value_or(QString()); }

        bool operator==(const RunOutcome &) const = default;
    };

    // One container of the engine's listing.
    struct ContainerSummary
    {
        // Its name.
        QString id;
        // As the engine reports it ("running", "exited", "created", …).
        QString state;
        QMap<QString, QString> labels;
        std::optional<QString> imageReference;

        bool operator==(const ContainerSummary &) const = default;
    };

    using Listing = std::expected<QList<ContainerSummary>, QString>;

    struct ContainerLookup
    {
        enum class Kind { found, queryFailed, absent };

        Kind kind = Kind::absent;
        ContainerSummary summary; // found
        QString message; // queryFailed

        static ContainerLookup found(const ContainerSummary &summary) { return { Kind::found, summary, {} }; }
        static ContainerLookup queryFailed(const QString &message) { return { Kind::queryFailed, {}, message }; }
        static ContainerLookup absent() { return {}; }

        bool operator==(const ContainerLookup &) const = default;
    };

    struct Options
    {
        // Checked in order before the login shell is asked.
        QStringList fixedPaths { QStringLiteral("/usr/local/bin/podman"), QStringLiteral("/usr/bin/podman") };
        // The login shell that answers "command -v podman".
        QString loginShell;
        QString toolName = QStringLiteral("podman");
        std::chrono::milliseconds loginShellTimeout { 10000 };
        // How long one container listing serves the status refreshes that ask for it.
        std::chrono::milliseconds statusListingLifetime { 2000 };
    };

    // The time-outs of the engine's commands, in seconds.
    static constexpr double listingTimeout = 12;
    static constexpr double commandTimeout = 45;
    // The long ones: an image pull, a readiness probe, a dump or restore. Each can also be cancelled.
    static constexpr double pullTimeout = 30 * 60;
    static constexpr double probeTimeout = 30;
    static constexpr double transferTimeout = 6 * 60 * 60;

    // The instance the composition root built; the container provider uses it.
    static ContainerService &shared();

    ContainerService();
    explicit ContainerService(Options options, QObject *parent = nullptr);
    ~ContainerService() override;

    // --- Finding the engine and running its commands ---------------------------------------------

    // The engine's absolute path when known. A first read checks the fixed paths at once and, when none
    // holds the engine, starts the login-shell lookup in the background; a later read answers from it.
    // The answer is kept for the life of the process, except that a lookup refused because shell
    // execution was off keeps nothing.
    std::optional<QString> binaryPath();
    // The full lookup (fixed paths, then the login shell), awaited.
    QCoro::Task<std::optional<QString>> resolveBinaryPath();

    // Runs the engine with the arguments and a time-out in seconds. Nothing when nothing ran to its
    // end: shell execution is off, the engine is missing, or it could not be started. A time-out gives
    // exit code -1 and "The container CLI did not respond after Ns"; a death by a signal gives -1 and
    // says that the engine crashed. `environment` is added to this program's for the child.
    QCoro::Task<std::optional<CommandResult>> runCLI(QStringList arguments, double timeout, Variables environment = {});

    // The first line of the text with anything but blanks (trimmed), or the fallback.
    static QString firstMeaningfulLine(const QString &text, const QString &fallback);
    // The reason a failed engine command gives: Podman's last "Error: " line when it has one, else the
    // first line with "ERROR" or "error:" (what database clients say), else the first meaningful line
    // of the error output, else the fallback.
    static QString failureLine(const QString &standardError, const QString &fallback);
    // One line of progress output without escape sequences, a leading step counter ("[2/5]") and a
    // trailing elapsed time ("[12s]"); possibly empty.
    static QString cleanProgressLine(const QString &line);
    static QString timeoutMessage(double timeout);
    // "The container CLI crashed (signal N)."
    static QString crashMessage(int signal);

    // --- Operations ------------------------------------------------------------------------------

    QCoro::Task<RunOutcome> run(RunSpec spec);
    QCoro::Task<bool> start(QString name);
    QCoro::Task<bool> stop(QString name);
    // Stops and removes it; reports nothing.
    QCoro::Task<void> removeContainer(QString name);
    // Its output and error output as written; the empty text when the engine failed or could not run.
    QCoro::Task<QString> logs(QString name);
    QCoro::Task<Listing> listContainers(bool all = true);
    // The container by its exact name, from a listing of all containers.
    QCoro::Task<ContainerLookup> lookupContainer(QString name);
    // None both when it is absent and when the listing failed.
    QCoro::Task<std::optional<ContainerSummary>> containerSummary(QString name);
    // The same look-up for status refreshes: every refresh of a pass shares one listing (one in flight is
    // joined, a finished one serves for statusListingLifetime); any command that changes containers
    // makes the next refresh list again.
    QCoro::Task<ContainerLookup> lookupContainerForStatus(QString name);
    // Its IPv4 address on its first network that gives one.
    QCoro::Task<std::optional<QString>> ipAddress(QString name);
    QCoro::Task<bool> networkExists(QString name);
    QCoro::Task<bool> volumeExists(QString name);
    // True when it exists afterwards (also when creating it failed because it came into being).
    QCoro::Task<bool> ensureNetwork(QString name);
    QCoro::Task<bool> ensureVolume(QString name);
    QCoro::Task<bool> removeNetwork(QString name);
    QCoro::Task<bool> removeVolume(QString name);
    QCoro::Task<bool> imageExists(QString reference);
    // Podman has no service: it runs when `podman info` succeeds.
    QCoro::Task<bool> isSystemRunning();
    QCoro::Task<bool> ensureSystemRunning();

    // --- Image pull and commands inside a container -----------------------------------------------

    using ProgressHandler = std::function<void(const QString &line)>;

    // Nothing on success, else the failure message. Every cleaned, non-empty progress line of either
    // stream reaches `onProgress` on a background thread, in arrival order.
    QCoro::Task<std::optional<QString>> pullImageStreaming(
        QString reference, ProgressHandler onProgress, std::stop_token cancel = {});
    // True when the command exited 0 inside the container. `environment` reaches the command only
    // (passwords for its client), by name on the command line and by value in the engine's environment.
    QCoro::Task<bool> execSucceeds(QString name, QStringList command, Variables environment = {});
    // The command's standard output becomes the file (created 0600, or emptied first); the file stays
    // whatever the outcome.
    QCoro::Task<RunOutcome> execToFile(
        QString name, QStringList command, QString outputFile, Variables environment = {}, std::stop_token cancel = {});
    // The file becomes the command's standard input.
    QCoro::Task<RunOutcome> execFromFile(
        QString name, QStringList command, QString inputFile, Variables environment = {}, std::stop_token cancel = {});

Q_SIGNALS:
    // A command that can change containers ran; status listings taken before it are stale.
    void containersChanged();

private:
    struct Finished;
    using OutputHandler = std::function<void(bool isError, QByteArrayView bytes)>;
    // Runs the engine as described; the permission and the path are checked by the caller.
    QCoro::Task<Finished> runEngine(Command command, std::stop_token cancel, OutputHandler onOutput = {});
    QCoro::Task<std::optional<CommandResult>> runCommand(
        QStringList arguments, double timeout, Variables environment, bool mergeOutput);
    QCoro::Task<std::optional<QString>> lookUpInLoginShell();
    QCoro::Task<RunOutcome> execWithFile(
        QString name, QStringList command, QString file, bool toFile, Variables environment, std::stop_token cancel);
    QCoro::Task<Listing> statusListing();
    void markContainersChanged();

    Options m_options;
    // Set once the lookup has given an answer that is kept.
    std::optional<std::optional<QString>> m_binaryPath;
    std::shared_ptr<QFuture<std::optional<QString>>> m_lookup;
    struct StatusListing;
    std::unique_ptr<StatusListing> m_statusListing;
};

} // namespace tessary
