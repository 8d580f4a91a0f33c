#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace tessary {

class UserDefaults;

// Keeps a top-level window where the user left it: restores its frame once from the user defaults
// when installed, and saves it whenever the window moves or is resized, both only while
// "saveWindowLocation" is on (read afresh each time; absent means on). The frame is the window's
// geometry without the desktop's decorations (their size is the desktop's business and known only
// late), stored in Qt's coordinates (top-left origin) as "{{x, y}, {width, height}}", restored only when it
// overlaps the available area of some screen, so a frame left on a monitor that is gone is ignored.
//
// The main window installs it once, right after building itself and before it is shown:
//   WindowFramePersistence::install(window, QStringLiteral("mainWindowFrame"));
class WindowFramePersistence : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *saveWindowLocationKey = "saveWindowLocation";

    // Lives as long as the window (it is its child). `defaults` must outlive it.
    static WindowFramePersistence *install(QWidget *window, const QString &frameKey, UserDefaults &defaults);
    static WindowFramePersistence *install(QWidget *window, const QString &frameKey);

    // The stored text form and its reading. Reading gives nothing unless the text holds exactly four
    // numbers and a size that is not empty.
    static QString frameText(const QRect &frame);
    static std::optional<QRect> parseFrameText(const QString &text);
    // The first of `screens` (available areas, in their order) that the frame overlaps.
    static std::optional<QRect> screenMeeting(const QRect &frame, const QList<QRect> &screens);

    // Restores from the stored text; true when the window was moved there.
    bool restore();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowFramePersistence(QWidget *window, const QString &frameKey, UserDefaults &defaults);
    bool savesLocation() const;
    void save();

    QPointer<QWidget> m_window;
    QString m_frameKey;
    UserDefaults &m_defaults;
};

} // namespace tessary
