#include "app/terminal/TerminalSessionStore.h"

#include "core/Log.h"
#include "core/SharedInstance.h"
#include "core/ShellQuote.h"
#include "services/terminal/Terminal.h"
#include "ui/terminal/TerminalView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

namespace tessary {

namespace {

// The parent of a process, from /proc/<pid>/stat ("pid (name) state ppid ..."); the name may hold
// spaces and parentheses, so the fields are read after its last ")".
std::optional<qint64> parentOf(const QString &statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.read(1024);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 ppid = fields.at(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(ppid) : std::nullopt;
}

// Whether any process has `pid` as its parent: what `pgrep -P pid` answers, read from /proc without
// starting a process on the GUI thread.
bool hasChildProcess(pid_t pid)
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isEmpty() || !entry.at(0).isDigit())
            continue;
        if (parentOf(proc.filePath(entry) + QStringLiteral("/stat")) == qint64(pid))
            return true;
    }
    return false;
}

// A UTF-8 locale that exists: the user's when it is one, else C.UTF-8, which every glibc has.
QString utf8Locale(const QProcessEnvironment &environment)
{
    for (const char *name : { "LC_ALL", "LANG" }) {
        const QString value = environment.value(QString::fromLatin1(name));
        const QString lower = value.toLower();
        if (lower.endsWith(QLatin1String(".utf-8")) || lower.endsWith(QLatin1String(".utf8")))
            return value;
    }
    return QStringLiteral("C.UTF-8");
}

} // namespace

TerminalSessionStore::TerminalSessionStore(QObject *parent)
    : QObject(parent)
{ }

TerminalSessionStore::~TerminalSessionStore()
{
    // Shells still running at quit are left to end with their terminals; views go with the store.
    for (const auto &session : std::as_const(m_views))
        delete session->view.data();
}

TerminalSessionStore &TerminalSessionStore::shared()
{
    return SharedInstance<TerminalSessionStore>::get();
}

void TerminalSessionStore::setTabs(const QList<TerminalTab> &tabs)
{
    if (tabs == m_tabs)
        return;
    m_tabs = tabs;
    Q_EMIT tabsChanged();
}

void TerminalSessionStore::setActiveTabId(const std::optional<QUuid> &id)
{
    if (id == m_activeTabId)
        return;
    m_activeTabId = id;
    Q_EMIT activeTabChanged();
}

qsizetype TerminalSessionStore::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).id == id)
            return i;
    return -1;
}

const TerminalTab *TerminalSessionStore::tab(const QUuid &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? nullptr : &m_tabs.at(index);
}

void TerminalSessionStore::addTab(const QString &cwd, const std::optional<QString> &title,
    const std::optional<TerminalStartupCommand> &startupCommand)
{
    TerminalTab tab;
    tab.cwd = cwd;
    tab.title = title;
    tab.startupCommand = startupCommand;
    QList<TerminalTab> tabs = m_tabs;
    tabs.append(tab);
    setTabs(tabs);
    setActiveTabId(tab.id);
}

QString TerminalSessionStore::shellPath()
{
    const QString fromEnvironment = qEnvironmentVariable("SHELL");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_shell && *entry->pw_shell)
        return QString::fromLocal8Bit(entry->pw_shell);
    return QStringLiteral("/bin/sh");
}

QString TerminalSessionStore::currentShellName()
{
    return QFileInfo(shellPath()).fileName();
}

QStringList TerminalSessionStore::startupShellArguments(const TerminalStartupCommand &command, const QString &shell)
{
    const QString script = QStringLiteral("printf '\\033[2m%s\\033[0m\\n' ")
        + shellQuote(QStringLiteral("$ ") + command.label) + QLatin1Char('\n') + command.script + QLatin1Char('\n')
        + QStringLiteral("exec ") + shellQuote(shell) + QStringLiteral(" -l");
    return { QStringLiteral("-i"), QStringLiteral("-c"), script };
}

QStringList TerminalSessionStore::shellEnvironment(const QStringList &applicationEnvironment)
{
    QProcessEnvironment environment;
    for (const QString &entry : applicationEnvironment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QStringList result { QStringLiteral("TERM=xterm-256color"), QStringLiteral("COLORTERM=truecolor"),
        QStringLiteral("LANG=") + utf8Locale(environment) };
    // What desktop tools started from the shell need: the session's display, bus, agent and folders.
    for (const char *name : { "LOGNAME", "USER", "HOME", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SSH_AUTH_SOCK",
             "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "LC_CTYPE" }) {
        const QString key = QString::fromLatin1(name);
        if (environment.contains(key))
            result.append(key + QLatin1Char('=') + environment.value(key));
    }
    return result;
}

TerminalView *TerminalSessionStore::terminalView(const TerminalTab &tab)
{
    if (const auto existing = m_views.value(tab.id); existing && existing->view)
        return existing->view;

    auto session = std::make_shared<Session>();
    session->terminal = std::make_unique<Terminal>();
    session->view = new TerminalView;
    session->view->setTerminal(session->terminal.get());

    // The end of the shell marks the tab, later on the GUI thread; a discarded view no longer does.
    const QUuid id = tab.id;
    connect(session->terminal.get(), &Terminal::processEnded, this,
        [this, id] { QTimer::singleShot(0, this, [this, id] { markExited(id); }); });

    const QString shell = shellPath();
    const QStringList arguments
        = tab.startupCommand ? startupShellArguments(*tab.startupCommand, shell) : QStringList();
    // A folder that cannot be entered leaves the shell in the home folder rather than failing the tab.
    const QString cwd = QFileInfo(tab.cwd).isDir() ? tab.cwd : QDir::homePath();
    const auto started = session->terminal->start(shell, arguments,
        shellEnvironment(QProcessEnvironment::systemEnvironment().toStringList()),
        QLatin1Char('-') + QFileInfo(shell).fileName(), cwd);
    m_views.insert(tab.id, session);
    if (!started) {
        Log::warning(QStringLiteral("Terminal"), QStringLiteral("Could not start %1: %2").arg(shell, started.error()));
        session->terminal->feed(
            (tr("Could not start %1: %2").arg(shell, started.error()) + QStringLiteral("\r\n")).toUtf8());
        markExited(tab.id);
    }
    return session->view;
}

void TerminalSessionStore::discardView(const QUuid &id)
{
    const auto session = m_views.take(id);
    if (!session)
        return;
    // Disconnected first, so the coming end of the shell marks nothing.
    session->terminal->disconnect(this);
    if (session->view) {
        session->view->setTerminal(nullptr);
        session->view->setParent(nullptr);
        session->view->deleteLater();
    }
    session->terminal->terminate();
    // The terminal object goes once its program has been told; its pseudo-terminal reaps the child.
    Terminal *terminal = session->terminal.release();
    terminal->deleteLater();
}

void TerminalSessionStore::closeTab(const QUuid &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    discardView(id);
    QList<TerminalTab> tabs = m_tabs;
    tabs.removeAt(index);
    const bool wasActive = m_activeTabId == id;
    setTabs(tabs);
    if (wasActive)
        setActiveTabId(tabs.isEmpty()
                ? std::nullopt
                : std::optional<QUuid>(tabs.at(std::min(std::max(index - 1, qsizetype(0)), tabs.size() - 1)).id));
}

void TerminalSessionStore::restartTab(const QUuid &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    discardView(id);
    QList<TerminalTab> tabs = m_tabs;
    TerminalTab fresh;
    fresh.cwd = tabs.at(index).cwd;
    fresh.title = tabs.at(index).title;
    tabs[index] = fresh;
    const bool wasActive = m_activeTabId == id;
    setTabs(tabs);
    if (wasActive)
        setActiveTabId(fresh.id);
}

void TerminalSessionStore::renameTab(const QUuid &id, const QString &name)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    QList<TerminalTab> tabs = m_tabs;
    const QString trimmed = name.trimmed();
    tabs[index].title = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    setTabs(tabs);
}

void TerminalSessionStore::markExited(const QUuid &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    QList<TerminalTab> tabs = m_tabs;
    tabs[index].hasExited = true;
    setTabs(tabs);
}

bool TerminalSessionStore::hasRunningCommand(const QUuid &id) const
{
    const auto session = m_views.value(id);
    if (!session || !session->terminal->isProcessRunning())
        return false;
    const pid_t pid = session->terminal->processId();
    return pid >= 1 && hasChildProcess(pid);
}

int TerminalSessionStore::runningCommandCount() const
{
    int count = 0;
    for (const TerminalTab &tab : m_tabs)
        if (hasRunningCommand(tab.id))
            ++count;
    return count;
}

void TerminalSessionStore::focusActiveTerminal()
{
    if (!m_activeTabId)
        return;
    const auto session = m_views.value(*m_activeTabId);
    if (session && session->view && session->view->window() != session->view.data())
        session->view->setFocus(Qt::OtherFocusReason);
}

} // namespace tessary
