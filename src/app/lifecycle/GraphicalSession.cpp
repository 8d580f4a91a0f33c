/*
 * Decides from the arguments and environment alone whether a window could be shown, so no
 * application object is needed. A non-empty answer from missingDisplay() is a reason that
 * refuseToStart() can print.
 */
#include "app/lifecycle/GraphicalSession.h"

#include <QByteArray>
#include <QList>

#include <cstdio>

namespace tessary {

namespace {

constexpr char kNeedsSession[] = "Tessary needs a graphical session: ";

// The platform plugins asked for: the -platform argument, else QT_QPA_PLATFORM ("xcb;wayland" lists
// fallbacks, "offscreen:fontengine=freetype" adds options).
QList<QByteArray> requestedPlatforms(int argc, char **argv)
{
    QByteArray requested = qgetenv("QT_QPA_PLATFORM");
    // Stops one short of the end so that argv[i + 1] exists; the last occurrence wins, and it
    // replaces the environment's value.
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

} // namespace

QString GraphicalSession::missingDisplay(int argc, char **argv)
{
    static const QList<QByteArray> drawWithoutDisplay
        = { "offscreen", "minimal", "minimalegl", "eglfs", "linuxfb", "vnc", "vkkhrdisplay" };
    // One such name anywhere in the list is enough: "xcb;offscreen" passes without a display.
    for (const QByteArray &name : requestedPlatforms(argc, argv)) {
        if (drawWithoutDisplay.contains(name))
            return {};
    }
    // Only tells that a display is named, not that it can be reached; an empty variable counts as
    // unset.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("no display was found (DISPLAY and WAYLAND_DISPLAY are unset).");
}

void GraphicalSession::refuseToStart(QString reason)
{
    // Folds line breaks into spaces, which keeps the output to one line.
    reason = reason.simplified();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    std::fprintf(stderr, "%s%s\n", kNeedsSession, qPrintable(reason));
    std::fflush(stderr);
}

} // namespace tessary
