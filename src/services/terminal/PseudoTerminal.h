#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>
#include <sys/types.h>

namespace tessary {

// How the program on a pseudo-terminal ended: its exit status, or the signal that ended it.
struct TerminalExit
{
    int status = 0;
    bool signalled = false;

    bool operator==(const TerminalExit &) const = default;
};

// A program on a pseudo-terminal of its own, as its session leader with the terminal as its controlling
// terminal. One thread of the object's own reads and writes the terminal and watches the program, so a
// busy GUI thread never stalls the program's output for long; what it read reaches the owner's thread in
// order, in chunks, and the program's end comes after its last output.
//
// At most about a megabyte waits for the owner's thread: beyond that the reader stops reading and the
// program waits on its full terminal, so memory stays bounded however fast the program prints.
class PseudoTerminal : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        // An absolute path, or a name looked up on this program's PATH.
        QString executable;
        QStringList arguments;
        // NAME=value entries: the program's whole environment.
        QStringList environment;
        // The name the program sees as its zeroth argument ("-zsh" starts a login shell); the
        // executable's path when empty.
        QString argv0;
        QString workingDirectory;
        int rows = 24;
        int columns = 80;
    };

    explicit PseudoTerminal(QObject *parent = nullptr);
    // A program still running is hung up on and sent SIGTERM (SIGKILL a few seconds later if it stays);
    // it is waited for on a thread of its own, so destruction never blocks.
    ~PseudoTerminal() override;

    // Fails, with the system's reason, when no terminal can be had, the folder cannot be entered or the
    // program cannot be run. One program per object.
    std::expected<void, QString> start(const Request &request);

    // Started, and its end not delivered yet.
    bool isRunning() const { return m_running; }
    pid_t pid() const { return m_pid; }

    // Queued: everything written during one turn of the event loop goes out in one write.
    void write(const QByteArray &bytes);
    // Sets the terminal's size; the kernel tells the foreground job with SIGWINCH.
    void resize(int rows, int columns);
    // Closes the terminal (the program is hung up on) and sends the program SIGTERM, SIGKILL when it is
    // still there a few seconds later. `finished` follows once it has ended.
    void terminate();

Q_SIGNALS:
    void received(const QByteArray &bytes);
    void finished(TerminalExit exit);

private:
    struct Io;

    void flushWrites();
    void deliver();

    std::shared_ptr<Io> m_io;
    bool m_running = false;
    bool m_started = false;
    pid_t m_pid = -1;
    QByteArray m_writeBatch;
    bool m_flushPosted = false;
};

} // namespace tessary
