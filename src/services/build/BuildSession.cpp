#include "services/build/BuildSession.h"

#include "core/Command.h"
#include "core/Log.h"
#include "core/ShellQuote.h"
#include "core/StripAnsi.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <coroutine>

namespace tessary {

namespace {

const QString logCategory = QStringLiteral("Project Creation");
const QString markerPrefix = QStringLiteral("___TSYbuild_");
// Room kept behind the scan position for a marker that a chunk boundary cut in two.
constexpr qsizetype markerWindowSlack = 24;
// What the session's terminal starts as, about the size of the build views; the view showing it resizes it.
constexpr int initialRows = 28;
constexpr int initialColumns = 110;

bool isZsh(const QString &shell)
{
    return QFileInfo(shell).fileName() == QLatin1String("zsh");
}

// A zsh with no startup files of its own greets the user with its configuration menu, which would
// swallow the first step. Such a user has nothing to lose by an empty configuration folder of ours.
std::optional<QString> emptyZshConfigurationFolder(const EnvironmentMap &environment)
{
    const QString zdotdir = environment.value(QStringLiteral("ZDOTDIR"), QDir::homePath());
    for (const char *file : { ".zshenv", ".zprofile", ".zshrc", ".zlogin" })
        if (QFileInfo::exists(QDir(zdotdir).filePath(QLatin1String(file))))
            return std::nullopt;
    const QString folder = AppPaths::dataPath(QStringLiteral("BuildShell"));
    if (!AppPaths::ensurePrivateFolder(folder))
        return std::nullopt;
    QFile zshenv(QDir(folder).filePath(QStringLiteral(".zshenv")));
    if (!zshenv.exists() && zshenv.open(QIODevice::WriteOnly))
        zshenv.write("# Tessary's build shell for users without a zsh configuration of their own.\n");
    return folder;
}

// Decimal digits read as a 32-bit signed number; nothing when they do not fit.
std::optional<qint32> exitStatusFrom(const QByteArray &digits)
{
    bool ok = false;
    const qint32 value = digits.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

} // namespace

struct BuildSession::ActiveStep
{
    QByteArray marker;
    QString markerString;
    QString name;
    bool resumed = false;
    StepRunResult result;
    std::coroutine_handle<> continuation;
    qint64 lastActivityAt = 0; // ms on the session's clock
    int ticks = 0;
};

// Suspends the caller of runStep until the step is resolved. The caller is resumed from the event loop,
// never from inside the session's own call chain, so it may end or drop the session right away.
struct BuildSession::StepAwaiter
{
    std::shared_ptr<ActiveStep> step;

    bool await_ready() const noexcept { return step->resumed; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { step->continuation = handle; }
    StepRunResult await_resume() const { return step->result; }
};

BuildSession::BuildSession(const QString &workingDirectory, const EnvironmentMap &extraEnvironment, QObject *parent)
    : BuildSession(workingDirectory, extraEnvironment, Limits {}, parent)
{ }

BuildSession::BuildSession(
    const QString &workingDirectory, const EnvironmentMap &extraEnvironment, const Limits &limits, QObject *parent)
    : QObject(parent)
    , m_workingDirectory(workingDirectory)
    , m_extraEnvironment(extraEnvironment)
    , m_limits(limits)
    , m_shell(qEnvironmentVariable("SHELL", tessary::shellExecutable()))
    , m_terminal(initialRows, initialColumns)
{
    if (m_shell.isEmpty())
        m_shell = tessary::shellExecutable();
    m_clock.start();
    m_watchdog.setInterval(m_limits.watchdogInterval);
    connect(&m_watchdog, &QTimer::timeout, this, &BuildSession::watchdogTick);
    connect(&m_terminal, &Terminal::bytesReceived, this, &BuildSession::receive);
    connect(&m_terminal, &Terminal::processEnded, this, &BuildSession::shellExited);
}

BuildSession::~BuildSession()
{
    end();
}

QStringList BuildSession::environmentEntries(const EnvironmentMap &environment)
{
    QStringList entries;
    entries.reserve(environment.size());
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        entries.append(it.key() + QLatin1Char('=') + it.value());
    return entries;
}

QStringList BuildSession::shellEnvironment() const
{
    // The shell service's terminal environment, with the extra variables replacing any of the same name
    // (a name given twice would leave the shell to pick one).
    QStringList entries = ShellService::terminalEnvironment(QDir::homePath());
    EnvironmentMap extra = m_extraEnvironment;
    if (isZsh(m_shell) && !extra.contains(QStringLiteral("ZDOTDIR"))) {
        EnvironmentMap own;
        for (const QString &entry : entries)
            own.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        if (const auto folder = emptyZshConfigurationFolder(own))
            extra.insert(QStringLiteral("ZDOTDIR"), *folder);
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [&](const QString &entry) { return extra.contains(entry.section(QLatin1Char('='), 0, 0)); }),
        entries.end());
    return entries + environmentEntries(extra);
}

std::expected<void, BuildSessionError> BuildSession::start()
{
    const QString argv0 = QLatin1Char('-') + QFileInfo(m_shell).fileName();
    const auto started = m_terminal.start(m_shell, {}, shellEnvironment(), argv0, m_workingDirectory);
    if (!started)
        return std::unexpected(BuildSessionError::spawnFailed(started.error()));
    if (!m_terminal.isProcessRunning())
        return std::unexpected(BuildSessionError::spawnFailed(QStringLiteral("the shell ended at once")));
    setShellAlive(true);
    return {};
}

QString BuildSession::stepText(const BuildStep &step, const QString &marker) const
{
    const QString folder = shellQuote(step.workingDirectory.value_or(m_workingDirectory));
    const QString report = QStringLiteral("printf '\\n") + marker + QStringLiteral("%d___\\n' \"$?\"");
    // Standard input is the null device, so no step waits for the keyboard. Under zsh the report sits in
    // an always block: a Ctrl-C in the terminal ends the whole command line, and without it the step would
    // wait for the watchdog instead of ending with 130.
    if (isZsh(m_shell)) {
        return QStringLiteral("{ cd ") + folder + QStringLiteral(" && {\n") + step.command
            + QStringLiteral("\n} </dev/null } always { ") + report + QStringLiteral(" }\n");
    }
    return QStringLiteral("cd ") + folder + QStringLiteral(" && {\n") + step.command
        + QStringLiteral("\n} </dev/null; ") + report + QLatin1Char('\n');
}

QCoro::Task<BuildSession::StepRunResult> BuildSession::runStep(const BuildStep &step)
{
    if (!m_shellAlive || m_userControlled) {
        const StepRunResult notRun;
        co_return notRun;
    }

    auto active = std::make_shared<ActiveStep>();
    active->markerString = markerPrefix + QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral("___");
    active->marker = active->markerString.toUtf8();
    active->name = step.name;
    active->lastActivityAt = m_clock.elapsed();

    m_stepStartOffset = m_rawBuffer.size();
    m_scanOffset = m_rawBuffer.size();
    m_stepDroppedBytes = 0;
    setStepNewlineCount(0);
    m_active = active;
    m_watchdog.start();
    m_terminal.send(stepText(step, active->markerString));

    StepAwaiter awaiter { active };
    StepRunResult result = co_await awaiter;
    co_return result;
}

void BuildSession::receive(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    m_rawBuffer.append(chunk);
    if (m_active && !m_active->resumed) {
        setStepNewlineCount(m_stepNewlineCount + chunk.count('\n'));
        m_active->lastActivityAt = m_clock.elapsed();
    }
    trimBuffer();
    scanForMarker();
}

void BuildSession::trimBuffer()
{
    if (m_rawBuffer.size() <= m_limits.maxRawBuffer)
        return;
    const bool stepRunning = m_active && !m_active->resumed;
    // First what came before the current step; then, for a step that alone outgrows the limit, the
    // oldest half of its own output (everything before the marker search position has been searched).
    qsizetype drop
        = stepRunning ? std::min(m_scanOffset, m_stepStartOffset) : m_rawBuffer.size() - m_limits.maxRawBuffer / 2;
    if (stepRunning && m_rawBuffer.size() - drop > m_limits.maxRawBuffer)
        drop = std::max(drop, std::min(m_scanOffset, m_rawBuffer.size() - m_limits.maxRawBuffer / 2));
    if (drop <= 0)
        return;
    if (stepRunning)
        m_stepDroppedBytes += std::max<qsizetype>(0, drop - m_stepStartOffset);
    m_rawBuffer.remove(0, drop);
    m_stepStartOffset = std::max<qsizetype>(0, m_stepStartOffset - drop);
    m_scanOffset = std::max<qsizetype>(0, m_scanOffset - drop);
}

void BuildSession::scanForMarker()
{
    const std::shared_ptr<ActiveStep> step = m_active;
    if (!step || step->resumed)
        return;
    const qsizetype markerLength = step->marker.size();
    qsizetype from = std::max(m_scanOffset, m_stepStartOffset);
    while (true) {
        const qsizetype found = m_rawBuffer.indexOf(step->marker, from);
        if (found < 0)
            break;
        const qsizetype digitsStart = found + markerLength;
        if (digitsStart >= m_rawBuffer.size())
            break; // wait for the digits
        if (!std::isdigit(static_cast<unsigned char>(m_rawBuffer.at(digitsStart)))) {
            from = digitsStart; // the echo of the printf line, "%d" after the marker
            continue;
        }
        qsizetype digitsEnd = digitsStart;
        while (digitsEnd < m_rawBuffer.size() && std::isdigit(static_cast<unsigned char>(m_rawBuffer.at(digitsEnd))))
            ++digitsEnd;
        if (m_rawBuffer.size() - digitsEnd < 3)
            return; // the underscores are still to come; search from here again
        if (m_rawBuffer.mid(digitsEnd, 3) != "___") {
            from = digitsEnd;
            continue;
        }
        const qint32 exitCode = exitStatusFrom(m_rawBuffer.mid(digitsStart, digitsEnd - digitsStart)).value_or(-1);
        qsizetype end = found;
        if (end > m_stepStartOffset && m_rawBuffer.at(end - 1) == '\n')
            --end;
        const StepOutput output = stepOutput(end, step->markerString);
        m_scanOffset = digitsEnd + 3;
        resolve(step, exitCode, output, StepRunResult::Outcome::finished);
        return;
    }
    m_scanOffset = std::max(m_stepStartOffset, m_rawBuffer.size() - markerLength - markerWindowSlack);
}

BuildSession::StepOutput BuildSession::stepOutput(qsizetype end, const QString &marker) const
{
    if (m_stepStartOffset < 0 || m_stepStartOffset >= end || end > m_rawBuffer.size())
        return {};
    // The buffer may hold one large chunk more than its limit until the next trim; the output is held to
    // the limit's newest half there as well.
    qsizetype start = m_stepStartOffset;
    qint64 dropped = m_stepDroppedBytes;
    if (end - start > m_limits.maxRawBuffer) {
        dropped += end - m_limits.maxRawBuffer / 2 - start;
        start = end - m_limits.maxRawBuffer / 2;
    }
    QString output = stripANSI(QString::fromUtf8(m_rawBuffer.constData() + start, end - start));
    // Drop each line holding the marker (the echo of the printf line), as splitting into lines, leaving
    // those out and joining the rest would, without building a list of every line.
    qsizetype at = 0;
    while ((at = output.indexOf(marker, at)) >= 0) {
        const qsizetype lineStart = output.lastIndexOf(QLatin1Char('\n'), at) + 1;
        const qsizetype lineEnd = output.indexOf(QLatin1Char('\n'), at);
        if (lineEnd < 0) {
            output.truncate(std::max<qsizetype>(lineStart - 1, 0));
            break;
        }
        output.remove(lineStart, lineEnd + 1 - lineStart);
        at = lineStart;
    }
    if (dropped > 0) {
        output.prepend(
            QCoreApplication::translate("BuildSession", "[%1 earlier bytes of this step's output were not kept]\n")
                .arg(m_stepDroppedBytes));
    }
    return { output, dropped };
}

QByteArray BuildSession::stepOutputTail(qsizetype maxBytes) const
{
    const qsizetype start = std::max(m_stepStartOffset, m_rawBuffer.size() - maxBytes);
    return m_rawBuffer.mid(start);
}

void BuildSession::resolve(const std::shared_ptr<ActiveStep> &step, qint32 exitCode, const StepOutput &output,
    StepRunResult::Outcome outcome, const QString &note)
{
    if (step->resumed)
        return;
    step->resumed = true;
    step->result = StepRunResult { exitCode, output.text + note, outcome, output.droppedBytes };
    if (m_active == step) {
        m_active.reset();
        m_watchdog.stop();
    }
    Log::write(logCategory,
        QStringLiteral("Build step resolved — exit %1, %2 chars captured")
            .arg(exitCode)
            .arg(step->result.output.size()),
        exitCode == 0 ? ActivityType::info : ActivityType::warning);
    if (const std::coroutine_handle<> continuation = step->continuation) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [continuation] { continuation.resume(); }, Qt::QueuedConnection);
    }
}

void BuildSession::watchdogTick()
{
    const std::shared_ptr<ActiveStep> step = m_active;
    if (!step || step->resumed) {
        m_watchdog.stop();
        return;
    }
    const qint64 silence = m_clock.elapsed() - step->lastActivityAt;
    if (silence >= m_limits.stallLimit.count()) {
        Log::warning(logCategory,
            QStringLiteral("Watchdog stopping '%1' — no output for %2s").arg(step->name).arg(silence / 1000));
        resolve(step, 124, stepOutput(m_rawBuffer.size(), step->markerString), StepRunResult::Outcome::stalled,
            QStringLiteral("\n⏱ Step stalled — no output for 10 minutes. Take over the terminal to continue.\n"));
        return;
    }
    if (++step->ticks % 2 == 0) {
        Log::info(logCategory,
            QStringLiteral("'%1' running %2m — %3 bytes this step, last output %4s ago")
                .arg(step->name)
                .arg(step->ticks / 2)
                .arg(m_rawBuffer.size() - m_stepStartOffset + m_stepDroppedBytes)
                .arg(silence / 1000));
    }
}

void BuildSession::shellExited()
{
    setShellAlive(false);
    const std::shared_ptr<ActiveStep> step = m_active;
    if (step && !step->resumed) {
        resolve(step, 137, stepOutput(m_rawBuffer.size(), step->markerString), StepRunResult::Outcome::shellEnded,
            QStringLiteral("\n❌ The build shell exited unexpectedly.\n"));
    }
}

void BuildSession::end()
{
    const std::shared_ptr<ActiveStep> step = m_active;
    if (step && !step->resumed) {
        resolve(step, -1, stepOutput(m_rawBuffer.size(), step->markerString), StepRunResult::Outcome::sessionEnded,
            QStringLiteral("\nBuild session ended.\n"));
    }
    m_active.reset();
    m_watchdog.stop();
    if (m_shellAlive) {
        m_terminal.terminate();
        setShellAlive(false);
    }
}

void BuildSession::focusTerminal()
{
    Q_EMIT focusRequested();
}

void BuildSession::setUserControlled(bool value)
{
    if (m_userControlled == value)
        return;
    m_userControlled = value;
    Q_EMIT userControlledChanged(value);
}

void BuildSession::setShellAlive(bool value)
{
    if (m_shellAlive == value)
        return;
    m_shellAlive = value;
    Q_EMIT shellAliveChanged(value);
}

void BuildSession::setStepNewlineCount(qint64 value)
{
    if (m_stepNewlineCount == value)
        return;
    m_stepNewlineCount = value;
    Q_EMIT stepNewlineCountChanged(value);
}

} // namespace tessary
