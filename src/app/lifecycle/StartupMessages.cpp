/*
 * Buffers Qt's log messages from hold() until release(), which replays them in order. A fatal
 * message about the platform plugin ends the process with a single line instead, and other fatal
 * messages flush the buffer first. The handler and release() share the buffer and the released
 * flag under one mutex.
 */
#include "app/lifecycle/StartupMessages.h"

#include "app/lifecycle/GraphicalSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace tessary {

namespace {

// Owns copies of the context's strings, because QMessageLogContext holds bare pointers that need
// not outlive the handler call.
struct Held
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
std::mutex mutex;
bool released = false;
QList<Held> held;

// Keeps an absent string absent: constData() on a null array would give an empty string instead.
const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(mutex);
    // A thread may have entered the handler just before it was replaced; its message then goes
    // straight out.
    if (released) {
        lock.unlock();
        qt_message_output(type, context, text);
        return;
    }
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // The platform's own warning names the cause ("could not connect to display :1"); a plugin
        // that was tried first and is not installed ("wayland") says less.
        QString reason = text.section(u'\n', 0, 0);
        // The first pass wants a platform message that mentions the display, the second takes any
        // platform message. If neither matches, the fatal text's first line stands.
        for (const bool aboutTheDisplay : { true, false }) {
            const auto found = std::find_if(held.cbegin(), held.cend(), [&](const Held &message) {
                return message.category.startsWith("qt.qpa")
                    && (!aboutTheDisplay || message.text.contains(QLatin1String("display")));
            });
            if (found != held.cend()) {
                reason = found->text;
                break;
            }
        }
        GraphicalSession::refuseToStart(reason);
        // Skips destructors and exit handlers, which would otherwise run while the application
        // object is half built.
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        // release() locks the same non-recursive mutex, so keeping it here would deadlock.
        lock.unlock();
        StartupMessages::release();
        qt_message_output(type, context, text);
        return;
    }
    held.append({ type, context.file, context.function, context.category, context.line, text });
}

} // namespace

void StartupMessages::hold()
{
    previous = qInstallMessageHandler(&handle);
}

void StartupMessages::release()
{
    const std::lock_guard lock(mutex);
    // Must come before the replay, which would otherwise lead back into handle() while this mutex
    // is held.
    qInstallMessageHandler(previous);
    released = true;
    for (const Held &message : held) {
        const QMessageLogContext context(
            orNull(message.file), message.line, orNull(message.function), orNull(message.category));
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}

} // namespace tessary
