#include "app/lifecycle/CompositionRoot.h"
#include "app/window/MainWindow.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr char kNeedsSession[] = "Tessary needs a graphical session: ";

// The platform plugins asked for: the -platform argument, else QT_QPA_PLATFORM ("xcb;wayland" lists
// fallbacks, "offscreen:fontengine=freetype" adds options).
QList<QByteArray> requestedPlatforms(int argc, char **argv)
{
    QByteArray requested = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            requested = argv[i + 1];
    }
    QList<QByteArray> names;
    for (const QByteArray &entry : requested.split(';')) {
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Why no window can be shown, found before Qt tries; empty when there is a display to try, or a
// platform that draws without one.
QString missingDisplay(int argc, char **argv)
{
    static const QList<QByteArray> drawWithoutDisplay
        = { "offscreen", "minimal", "minimalegl", "eglfs", "linuxfb", "vnc", "vkkhrdisplay" };
    for (const QByteArray &name : requestedPlatforms(argc, argv)) {
        if (drawWithoutDisplay.contains(name))
            return {};
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("no display was found (DISPLAY and WAYLAND_DISPLAY are unset).");
}

void refuseToStart(QString reason)
{
    reason = reason.simplified();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    std::fprintf(stderr, "%s%s\n", kNeedsSession, qPrintable(reason));
    std::fflush(stderr);
}

// Holds Qt's messages while the application object is built. When the platform plugin cannot open
// the display, Qt explains in a few warnings and then aborts; the user gets one line with the reason
// and a clean exit status instead. Once the application stands, the held messages go out as usual.
class StartupMessages
{
public:
    static void hold() { previous = qInstallMessageHandler(&handle); }

    static void release()
    {
        const std::lock_guard lock(mutex);
        qInstallMessageHandler(previous);
        released = true;
        for (const Held &message : held) {
            const QMessageLogContext context(
                orNull(message.file), message.line, orNull(message.function), orNull(message.category));
            qt_message_output(message.type, context, message.text);
        }
        held.clear();
    }

private:
    struct Held
    {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };

    static const char *orNull(const QByteArray &text) { return text.isNull() ? nullptr : text.constData(); }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        std::unique_lock lock(mutex);
        if (released) {
            lock.unlock();
            qt_message_output(type, context, text);
            return;
        }
        if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
            // The platform's own warning names the cause ("could not connect to display :1"); a plugin
            // that was tried first and is not installed ("wayland") says less.
            QString reason = text.section(u'\n', 0, 0);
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
            refuseToStart(reason);
            std::_Exit(1);
        }
        if (type == QtFatalMsg) {
            lock.unlock();
            release();
            qt_message_output(type, context, text);
            return;
        }
        held.append({ type, context.file, context.function, context.category, context.line, text });
    }

    static inline QtMessageHandler previous = nullptr;
    static inline std::mutex mutex;
    static inline bool released = false;
    static inline QList<Held> held;
};

} // namespace

int main(int argc, char **argv)
{
    if (const QString reason = missingDisplay(argc, argv); !reason.isEmpty()) {
        refuseToStart(reason);
        return 1;
    }

    StartupMessages::hold();
    QApplication app(argc, argv);
    StartupMessages::release();
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Veldmark"));
    QApplication::setOrganizationDomain(QStringLiteral("veldmark.com"));

    tessary::CompositionRoot root;
    root.mainWindow().show();
    return app.exec();
}
