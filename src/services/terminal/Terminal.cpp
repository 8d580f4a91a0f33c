/*
 * Joins a pseudo-terminal to a screen model. Output from the program passes through take, which
 * announces the raw bytes and then has feed draw them, while replies the screen produces go
 * straight back to the program. The count of the last announced change, shared by feed and resize,
 * decides whether a redraw is signalled.
 */
#include "services/terminal/Terminal.h"

namespace tessary {

Terminal::Terminal(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_screen(rows, columns)
{
    TerminalScreen::Handlers handlers;
    handlers.output = [this](const char *bytes, size_t length) { m_pty.write(QByteArray(bytes, qsizetype(length))); };
    handlers.bell = [this] { Q_EMIT bell(); };
    handlers.titleChanged = [this](const QString &title) { Q_EMIT titleChanged(title); };
    m_screen.setHandlers(std::move(handlers));
    connect(&m_pty, &PseudoTerminal::received, this, &Terminal::take);
    connect(&m_pty, &PseudoTerminal::finished, this, [this](TerminalExit exit) {
        // Stored before the signal, so a slot of processEnded can already read exitStatus().
        m_exit = exit;
        Q_EMIT processEnded(exit);
    });
}

Terminal::~Terminal() = default;

std::expected<void, QString> Terminal::start(const QString &executable, const QStringList &arguments,
    const QStringList &environment, const QString &argv0, const QString &workingDirectory)
{
    PseudoTerminal::Request request;
    request.executable = executable;
    request.arguments = arguments;
    request.environment = environment;
    request.argv0 = argv0;
    request.workingDirectory = workingDirectory;
    request.rows = m_screen.rows();
    request.columns = m_screen.columns();
    return m_pty.start(request);
}

void Terminal::send(const QString &text)
{
    m_pty.write(text.toUtf8());
}

void Terminal::sendBytes(const QByteArray &bytes)
{
    m_pty.write(bytes);
}

void Terminal::terminate()
{
    m_pty.terminate();
}

void Terminal::resize(int rows, int columns)
{
    if (rows == m_screen.rows() && columns == m_screen.columns())
        return;
    m_screen.resize(rows, columns);
    // The size is read back from the screen, which raises values below 1: resize(0, 80) tells the
    // program 1 row, not 0.
    m_pty.resize(m_screen.rows(), m_screen.columns());
    // Recorded here, or the next feed would announce this resize a second time.
    m_shownChanges = m_screen.changeCount();
    Q_EMIT screenChanged();
}

void Terminal::feed(const QByteArray &bytes)
{
    m_screen.write(bytes);
    if (m_screen.changeCount() != m_shownChanges) {
        m_shownChanges = m_screen.changeCount();
        Q_EMIT screenChanged();
    }
}

void Terminal::take(const QByteArray &bytes)
{
    Q_EMIT bytesReceived(bytes);
    feed(bytes);
}

} // namespace tessary
