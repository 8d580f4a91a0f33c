#pragma once

#include "models/BuildStep.h"
#include "services/build/BuildSessionError.h"
#include "services/shell/ShellService.h"
#include "services/terminal/Terminal.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <expected>
#include <memory>

namespace tessary {

// The terminal-backed runner of a project build: one long-lived interactive login shell on a
// pseudo-terminal, into which each step is typed, wrapped so that the shell prints a unique end marker
// and the step's exit status when it is done. The session collects what the shell prints, finds the
// marker and hands back the status and the step's cleaned-up output; the terminal view shows the same
// shell, so the user sees every step and can take the shell over.
//
// It never parses prompts and never interrupts a step: it watches the bytes, and gives up waiting (without
// stopping the command) after ten minutes of silence. Lives on the GUI thread.
class BuildSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isUserControlled READ isUserControlled WRITE setUserControlled NOTIFY userControlledChanged)
    Q_PROPERTY(bool isShellAlive READ isShellAlive NOTIFY shellAliveChanged)
    Q_PROPERTY(qint64 stepNewlineCount READ stepNewlineCount NOTIFY stepNewlineCountChanged)

public:
    struct StepRunResult
    {
        // How the wait for the step ended. The exit code says the same in numbers: the command's own status,
        // 124 for a stall, 137 for a shell that ended, -1 when nothing ran or the session was ended; the
        // outcome keeps a stall apart from a command's own 124 and a shell's end apart from its 137.
        enum class Outcome {
            finished, // the end marker came; the code is the command's status (-1 when unreadable)
            stalled, // no output for the stall limit; the command still runs in the shell
            shellEnded, // the shell ended by itself during the step
            sessionEnded, // `end` was called during the step
            notRun, // no live shell, or the user has the shell
        };

        qint32 exitCode = -1;
        QString output;
        Outcome outcome = Outcome::notRun;
        // Bytes of the step's output that were let go from the start to keep memory bounded.
        qint64 droppedBytes = 0;
    };

    struct Limits
    {
        std::chrono::milliseconds watchdogInterval { 30000 };
        std::chrono::milliseconds stallLimit { 600000 };
        // Size of the kept output above which the oldest bytes are let go.
        qsizetype maxRawBuffer = 2000000;
    };

    // The shell starts in `workingDirectory`, where steps without a folder of their own run too.
    // `extraEnvironment` is added to the shell's environment (the variables the generated steps read).
    BuildSession(const QString &workingDirectory, const EnvironmentMap &extraEnvironment, QObject *parent = nullptr);
    BuildSession(const QString &workingDirectory, const EnvironmentMap &extraEnvironment, const Limits &limits,
        QObject *parent = nullptr);
    // Ends the session first: a caller still waiting for a step gets its result.
    ~BuildSession() override;

    // Starts the user's shell ("SHELL", else /bin/zsh) as a login shell.
    std::expected<void, BuildSessionError> start();
    // Types the step into the shell and waits for its end. One step at a time.
    QCoro::Task<StepRunResult> runStep(const BuildStep &step);
    // Resolves a waiting step with -1, hangs up on the shell. Calling it again does nothing.
    void end();
    // Asks the view that shows the terminal to give it the keyboard.
    void focusTerminal();

    // NAME=value for each entry, in the map's order.
    static QStringList environmentEntries(const EnvironmentMap &environment);

    QString workingDirectory() const { return m_workingDirectory; }
    EnvironmentMap extraEnvironment() const { return m_extraEnvironment; }
    QString shellExecutable() const { return m_shell; }
    Terminal &terminal() { return m_terminal; }

    bool isUserControlled() const { return m_userControlled; }
    void setUserControlled(bool value);
    bool isShellAlive() const { return m_shellAlive; }
    qint64 stepNewlineCount() const { return m_stepNewlineCount; }
    bool hasActiveStep() const { return bool(m_active); }
    // The shell's output since creation, less what was let go; the current (or last) step's begins at
    // `stepStartOffset`.
    const QByteArray &rawBuffer() const { return m_rawBuffer; }
    qsizetype stepStartOffset() const { return m_stepStartOffset; }
    // At most the last `maxBytes` of the current step's raw output, for a progress display.
    QByteArray stepOutputTail(qsizetype maxBytes) const;

Q_SIGNALS:
    void userControlledChanged(bool value);
    void shellAliveChanged(bool value);
    void stepNewlineCountChanged(qint64 value);
    void focusRequested();

private:
    struct ActiveStep;
    struct StepAwaiter;
    struct StepOutput
    {
        QString text;
        qint64 droppedBytes = 0;
    };

    void receive(const QByteArray &chunk);
    void shellExited();
    void trimBuffer();
    void scanForMarker();
    StepOutput stepOutput(qsizetype end, const QString &marker) const;
    // `note` follows the output: what ended the wait when it was not the marker.
    void resolve(const std::shared_ptr<ActiveStep> &step, qint32 exitCode, const StepOutput &output,
        StepRunResult::Outcome outcome, const QString &note = QString());
    void watchdogTick();
    void setShellAlive(bool value);
    void setStepNewlineCount(qint64 value);
    QString stepText(const BuildStep &step, const QString &marker) const;
    QStringList shellEnvironment() const;

    QString m_workingDirectory;
    EnvironmentMap m_extraEnvironment;
    Limits m_limits;
    QString m_shell;
    Terminal m_terminal;
    bool m_userControlled = false;
    bool m_shellAlive = false;
    QByteArray m_rawBuffer;
    qsizetype m_stepStartOffset = 0;
    qsizetype m_scanOffset = 0;
    qint64 m_stepDroppedBytes = 0;
    qint64 m_stepNewlineCount = 0;
    std::shared_ptr<ActiveStep> m_active;
    QTimer m_watchdog;
    QElapsedTimer m_clock;
};

} // namespace tessary
