#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QStackedLayout;

namespace tessary {

class Project;
class TerminalEmulatorView;
class TerminalSessionStore;
class TerminalTabChip;

// The terminal panel under the main window's page: one chip per tab with "New terminal" and "Hide"
// over the active tab's terminal. Holds no state of its own: tabs, the active tab and the shells live
// in TerminalSessionStore. Hiding the panel leaves every shell running.
class TerminalPanel : public QWidget
{
    Q_OBJECT

public:
    // Asked before a tab whose shell runs a command is closed; true closes it.
    using CloseConfirmation = std::function<bool(QWidget *parent)>;

    TerminalPanel(TerminalSessionStore &store, std::function<void()> onClose, QWidget *parent = nullptr);

    // The project selected in the main window; new tabs start in its folder, else the home folder.
    void setProject(const Project *project);
    QString workingDirectory() const;

    void requestClose(const QUuid &tabId);
    void setCloseConfirmation(CloseConfirmation confirmation) { m_confirmClose = std::move(confirmation); }
    // The modal warning: "Close this terminal tab?", Cancel the default, "Close Tab" destructive.
    static bool askToCloseRunningTab(QWidget *parent);

    QList<TerminalTabChip *> chips() const;
    QWidget *newTerminalButton() const { return m_newButton; }
    QWidget *hideButton() const { return m_hideButton; }
    TerminalEmulatorView *hostOf(const QUuid &tabId) const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void scheduleFocus();

    TerminalSessionStore &m_store;
    std::function<void()> m_onClose;
    CloseConfirmation m_confirmClose;
    QString m_projectPath;
    QHBoxLayout *m_header = nullptr;
    QWidget *m_area = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_newButton = nullptr;
    QWidget *m_hideButton = nullptr;
    QList<TerminalTabChip *> m_chips;
    QHash<QUuid, QWidget *> m_pages; // a tab's host with its exited bar
};

} // namespace tessary
