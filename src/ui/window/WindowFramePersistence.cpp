/*
 * Stores a window's geometry as text and puts it back at installation. restore() goes from text to
 * rectangle to a check against the screens, and a failure at any step leaves the window as it was.
 * An event filter calls save() on moves and resizes of the visible window. Both directions ask
 * savesLocation() first, so switching the setting off takes effect at once.
 */
#include "ui/window/WindowFramePersistence.h"

#include "platform/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace tessary {

WindowFramePersistence::WindowFramePersistence(QWidget *window, const QString &frameKey, UserDefaults &defaults)
    : QObject(window)
    , m_window(window)
    , m_frameKey(frameKey)
    , m_defaults(defaults)
{
    window->installEventFilter(this);
}

WindowFramePersistence *WindowFramePersistence::install(
    QWidget *window, const QString &frameKey, UserDefaults &defaults)
{
    auto *persistence = new WindowFramePersistence(window, frameKey, defaults);
    persistence->restore();
    return persistence;
}

WindowFramePersistence *WindowFramePersistence::install(QWidget *window, const QString &frameKey)
{
    return install(window, frameKey, UserDefaults::standard());
}

QString WindowFramePersistence::frameText(const QRect &frame)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRect> WindowFramePersistence::parseFrameText(const QString &text)
{
    // Only the position may be negative, as on a screen left of the primary one; decimals are
    // accepted and rounded below.
    static const QRegularExpression shape(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?\d+(?:\.\d+)?)\s*,\s*(-?\d+(?:\.\d+)?)\s*\}\s*,\s*\{\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QRect frame(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()),
        qRound(match.captured(3).toDouble()), qRound(match.captured(4).toDouble()));
    // Tested after rounding, so a width of 0.4, which becomes 0, is rejected too.
    if (frame.isEmpty())
        return std::nullopt;
    return frame;
}

std::optional<QRect> WindowFramePersistence::screenMeeting(const QRect &frame, const QList<QRect> &screens)
{
    for (const QRect &screen : screens) {
        if (screen.intersects(frame))
            return screen;
    }
    return std::nullopt;
}

bool WindowFramePersistence::savesLocation() const
{
    return m_defaults.storedBool(QLatin1String(saveWindowLocationKey)).value_or(true);
}

bool WindowFramePersistence::restore()
{
    if (!m_window || !savesLocation())
        return false;
    const std::optional<QString> text = m_defaults.string(m_frameKey);
    if (!text)
        return false;
    const std::optional<QRect> frame = parseFrameText(*text);
    if (!frame)
        return false;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // Any overlap is enough. A frame at x -1200 with width 900 ends left of 0, so it is dropped
    // when the only screen starts at 0.
    if (!screenMeeting(*frame, screens))
        return false;
    m_window->setGeometry(*frame);
    return true;
}

void WindowFramePersistence::save()
{
    if (!m_window || !savesLocation())
        return;
    m_defaults.setString(m_frameKey, frameText(m_window->geometry()));
}

bool WindowFramePersistence::eventFilter(QObject *watched, QEvent *event)
{
    // Geometry changes before the window is shown, including the one restore() makes at
    // installation, are not written back.
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_window->isVisible())
        save();
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
