#pragma once

#include "app/terminal/TerminalTab.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace tessary {

class Terminal;
class TerminalView;

// Every tab of the main window's terminal panel: the ordered tab records, the active tab, and one
// terminal view per shown tab with the user's login shell running in it. A shell lives as long as its
// tab: hiding the panel, switching tabs or rebuilding the window never stops or restarts it; closing
// or restarting the tab ends it. Views and shells are made lazily, the first time a tab is shown.
// GUI thread only; one shared instance built by the composition root.
class TerminalSessionStore : public QObject
{
    Q_OBJECT

public:
    explicit TerminalSessionStore(QObject *parent = nullptr);
    ~TerminalSessionStore() override;
    static TerminalSessionStore &shared();

    const QList<TerminalTab> &tabs() const { return m_tabs; }
    std::optional<QUuid> activeTabId() const { return m_activeTabId; }
    void setActiveTabId(const std::optional<QUuid> &id);
    const TerminalTab *tab(const QUuid &id) const;

    // Appends an active tab; its shell starts when the tab is first shown.
    void addTab(const QString &cwd, const std::optional<QString> &title = std::nullopt,
        const std::optional<TerminalStartupCommand> &startupCommand = std::nullopt);
    // The tab's view, made (and its shell started) on first use. Not owned by the caller: hosts
    // reparent it and must hand it back (setParent(nullptr)) before they go.
    TerminalView *terminalView(const TerminalTab &tab);
    bool hasView(const QUuid &id) const { return m_views.contains(id); }

    void closeTab(const QUuid &id);
    void restartTab(const QUuid &id);
    void renameTab(const QUuid &id, const QString &name);
    void markExited(const QUuid &id);
    void discardView(const QUuid &id);

    // Whether the tab's shell has a child process now (a command in the foreground or background).
    bool hasRunningCommand(const QUuid &id) const;
    int runningCommandCount() const;
    void focusActiveTerminal();

    // The shell new tabs run: $SHELL, else the user's passwd entry, else /bin/sh.
    static QString shellPath();
    // "zsh" for /bin/zsh: the name an untitled tab shows.
    static QString currentShellName();
    // The arguments of a tab with a start-up command: -i -c and a three-line script that prints the
    // label dimmed, runs the script, then replaces itself with a login shell.
    static QStringList startupShellArguments(const TerminalStartupCommand &command, const QString &shell);
    // What the tab's shell gets from this program's environment (no PATH: the login shell builds its
    // own).
    static QStringList shellEnvironment(const QStringList &applicationEnvironment);

Q_SIGNALS:
    void tabsChanged();
    void activeTabChanged();

private:
    struct Session
    {
        std::unique_ptr<Terminal> terminal;
        QPointer<TerminalView> view;
    };

    void setTabs(const QList<TerminalTab> &tabs);
    qsizetype indexOf(const QUuid &id) const;

    QList<TerminalTab> m_tabs;
    std::optional<QUuid> m_activeTabId;
    QHash<QUuid, std::shared_ptr<Session>> m_views;
};

} // namespace tessary
