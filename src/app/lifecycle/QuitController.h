#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace tessary {

class RunningOperations;

// The one way out of the program: the Quit command, closing the last main window, SIGTERM and
// SIGINT, and the desktop session ending all ask it, and it asks the user first while work runs.
// It also keeps the process-wide terminating flag that start-up work checks before it does anything.
class QuitController : public QObject
{
    Q_OBJECT

public:
    explicit QuitController(RunningOperations &operations);
    ~QuitController() override;

    static QuitController &shared();

    // Set once quitting has been confirmed, or when the event loop ends; never cleared.
    static bool isTerminating();
    static void markTerminating();

    // How many terminal tabs run a command; none are counted until the terminal panel tells.
    void setTerminalCommandCounter(std::function<int()> counter);
    // "n terminal tab(s) running a command" when n ≥ 1, else nothing.
    QStringList terminalLines() const;

    // The quit question: true (and terminating) when quitting may go ahead.
    bool shouldTerminate();
    // Asks, then ends the event loop when the answer allows it.
    void requestQuit();

    // SIGTERM and SIGINT are caught from here on and wait in a self-pipe; main() calls this first
    // thing, so no signal ends the program unasked while it starts.
    static void catchQuitSignals();
    // The event loop reads the self-pipe: each signal becomes a quit request.
    void installSignalHandlers();

    // Asks `title` ("Quit", "Close the Window") over the running work and `extraLines`; true when the
    // caller may go ahead. Nothing is asked when nothing runs.
    static bool confirmInterruption(
        RunningOperations &operations, const QString &title, const QStringList &extraLines = {});

private:
    void commitDataRequested(QSessionManager &manager);
    void signalArrived();

    RunningOperations &m_operations;
    std::function<int()> m_terminalCommandCounter;
    QSocketNotifier *m_signalNotifier = nullptr;
};

} // namespace tessary
