/*
 * Funnels quit requests into shouldTerminate(), which asks about running work and sets the
 * process-wide terminating flag on consent. Signals take a detour: the handler writes a byte to a
 * pipe, and a socket notifier turns it into an ordinary call on the event loop, where a dialog can
 * be shown. catchQuitSignals() creates the pipe and installSignalHandlers() starts reading it, so
 * signals arriving between the two are kept. A desktop session ending comes in through
 * commitDataRequested().
 */
#include "app/lifecycle/QuitController.h"

#include "app/lifecycle/ModalAlert.h"
#include "core/SharedInstance.h"
#include "services/lifecycle/RunningOperations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tessary {

namespace {

bool s_terminating = false;
// The write end of the self-pipe, for the signal handler (which may touch nothing else).
std::atomic<int> s_signalWriteEnd { -1 };
// Made once per process and kept: signals may arrive before and after any controller lives.
int s_signalPipe[2] = { -1, -1 };

// Runs in signal context, where locks, allocation and Qt calls are off limits; it just loads an
// atomic and calls write(). The byte's value is not used by the reader.
void quitSignalHandler(int signalNumber)
{
    const int fd = s_signalWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = char(signalNumber);
        // A failed write on a full pipe loses nothing that matters, as the bytes already waiting
        // will cause the quit request.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

} // namespace

QuitController::QuitController(RunningOperations &operations)
    : m_operations(operations)
{
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &QuitController::commitDataRequested);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QuitController::markTerminating);
}

QuitController::~QuitController() = default;

QuitController &QuitController::shared()
{
    return SharedInstance<QuitController>::get();
}

bool QuitController::isTerminating()
{
    return s_terminating;
}

void QuitController::markTerminating()
{
    s_terminating = true;
}

void QuitController::setTerminalCommandCounter(std::function<int()> counter)
{
    m_terminalCommandCounter = std::move(counter);
}

QStringList QuitController::terminalLines() const
{
    const int running = m_terminalCommandCounter ? m_terminalCommandCounter() : 0;
    if (running < 1)
        return {};
    return { QStringLiteral("%1 terminal tab(s) running a command").arg(running) };
}

bool QuitController::confirmInterruption(
    RunningOperations &operations, const QString &title, const QStringList &extraLines)
{
    // No question means no work to interrupt, so the caller may go ahead.
    const auto question = operations.interruptionQuestion(title, extraLines);
    if (!question)
        return true;
    ModalAlert alert;
    alert.style = ModalAlert::Style::warning;
    alert.messageText = question->messageText;
    alert.informativeText = question->informativeText;
    alert.buttons = { question->keepWorkingButton, question->proceedButton };
    alert.destructiveButton = 1;
    alert.cancelButton = 0;
    // Index 1 is the proceed button. Keeping on working is the default and the Escape choice, and
    // a result of -1 counts as that too.
    return alert.run() == 1;
}

// The flag is never cleared, so it is set only after consent, and a caller that gets true must go
// on to end the program.
bool QuitController::shouldTerminate()
{
    if (!confirmInterruption(m_operations, QStringLiteral("Quit"), terminalLines()))
        return false;
    markTerminating();
    return true;
}

void QuitController::requestQuit()
{
    if (shouldTerminate())
        QCoreApplication::quit();
}

void QuitController::catchQuitSignals()
{
    if (s_signalPipe[1] >= 0)
        return;
    // Non-blocking at both ends: the handler must not hang on a full pipe, and signalArrived()
    // reads until nothing is left.
    if (::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Published before the handlers are installed, so the first signal already finds a valid
    // descriptor.
    s_signalWriteEnd.store(s_signalPipe[1]);
    struct sigaction action
    {
    };
    action.sa_handler = quitSignalHandler;
    ::sigemptyset(&action.sa_mask);
    // Lets interrupted system calls resume where possible instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void QuitController::installSignalHandlers()
{
    if (m_signalNotifier)
        return;
    catchQuitSignals();
    if (s_signalPipe[0] < 0)
        return;
    m_signalNotifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, &QuitController::signalArrived);
    // A signal that came before the event loop listened is waiting in the pipe.
    QMetaObject::invokeMethod(this, &QuitController::signalArrived, Qt::QueuedConnection);
}

void QuitController::signalArrived()
{
    char bytes[16];
    bool arrived = false;
    // Emptying the pipe merges several signals into one request. When the queued call and the
    // notifier both fire for one byte, the second finds nothing and does not ask again.
    while (::read(s_signalPipe[0], bytes, sizeof bytes) > 0)
        arrived = true;
    if (arrived)
        requestQuit();
}

void QuitController::commitDataRequested(QSessionManager &manager)
{
    // The session may only be held up while the desktop lets us ask.
    if (!manager.allowsInteraction()) {
        // The session ends without an answer from the user, so start-up work is told to stop
        // straight away.
        markTerminating();
        return;
    }
    const bool mayEnd = shouldTerminate();
    // Ends the interaction phase before any cancelling, so the session manager can let other
    // programs talk to the user.
    manager.release();
    if (!mayEnd)
        manager.cancel();
}

} // namespace tessary
