#pragma once

#include "services/terminal/PseudoTerminal.h"
#include "services/terminal/TerminalScreen.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace tessary {

// A local program running in a terminal: the pseudo-terminal it runs on and the screen model its output
// draws. The terminal view paints `screen()` and feeds keys into it; the build session reads the raw
// bytes. Lives on the GUI thread; `bytesReceived` and `processEnded` are emitted there, the end after the
// last output.
class Terminal : public QObject
{
    Q_OBJECT

public:
    explicit Terminal(int rows = 24, int columns = 80, QObject *parent = nullptr);
    ~Terminal() override;

    // Starts the program on a new pseudo-terminal of the screen's size. `argv0` is the name it sees
    // itself under ("-zsh" for a login shell). Fails with the system's reason.
    std::expected<void, QString> start(const QString &executable, const QStringList &arguments,
        const QStringList &environment, const QString &argv0, const QString &workingDirectory);

    bool isProcessRunning() const { return m_pty.isRunning(); }
    pid_t processId() const { return m_pty.pid(); }
    // How the program ended, once it has.
    std::optional<TerminalExit> exitStatus() const { return m_exit; }

    // The text's UTF-8 bytes go to the program as typed input.
    void send(const QString &text);
    void sendBytes(const QByteArray &bytes);
    // Hangs up on the program and sends it SIGTERM; `processEnded` follows.
    void terminate();

    // Shows text on the screen as if the program had printed it (a note of the program's own), without
    // it reaching `bytesReceived`.
    void feed(const QByteArray &bytes);

    // Resizes the screen and the terminal together; the program is told by SIGWINCH.
    void resize(int rows, int columns);

    TerminalScreen &screen() { return m_screen; }
    const TerminalScreen &screen() const { return m_screen; }

Q_SIGNALS:
    // Every chunk the program printed, before the screen has drawn it.
    void bytesReceived(const QByteArray &bytes);
    // The screen shows something new; emitted at most once per chunk.
    void screenChanged();
    void processEnded(TerminalExit exit);
    void titleChanged(const QString &title);
    void bell();

private:
    void take(const QByteArray &bytes);

    PseudoTerminal m_pty;
    TerminalScreen m_screen;
    std::optional<TerminalExit> m_exit;
    quint64 m_shownChanges = 0;
};

} // namespace tessary
