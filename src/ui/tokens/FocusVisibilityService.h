#pragma once

#include <QObject>
#include <QSet>
#include <QUuid>

#include <memory>

class QEvent;
class QKeyEvent;
class QWidget;

namespace tessary {

// Decides whether keyboard focus rings show: a click hides them everywhere, the next key press shows
// them again. It also lets Return press the focused ring-bearing control as Space would. The
// composition root builds the one instance; its event watch is installed by the first focus ring
// shown and stays for the life of the process. GUI thread only.
class FocusVisibilityService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showsFocusRings READ showsFocusRings NOTIFY showsFocusRingsChanged)

public:
    explicit FocusVisibilityService(QObject *parent = nullptr);
    ~FocusVisibilityService() override;

    static FocusVisibilityService &shared();
    static bool isAvailable();

    bool showsFocusRings() const { return m_showsFocusRings; }
    void setShowsFocusRings(bool shows);

    // The focused, enabled controls whose ring does not show on pointer focus.
    const QSet<QUuid> &focusedControls() const { return m_focusedControls; }
    void insertFocusedControl(const QUuid &id) { m_focusedControls.insert(id); }
    void removeFocusedControl(const QUuid &id) { m_focusedControls.remove(id); }

    bool hasEventMonitor() const { return m_eventMonitor != nullptr; }
    // Starts watching the application's mouse and key events (once).
    void installEventMonitor();

    bool isRedirectingReturn() const { return m_isRedirectingReturn; }

    // Takes a mouse-down, key-down or key-up event and says whether it was consumed (a Return turned
    // into a Space press of the focused control).
    bool handleKeyEvent(QObject *receiver, QEvent *event);

    // The property a focus ring sets on its control, holding the ring's identity.
    static const char *controlIdProperty;

Q_SIGNALS:
    void showsFocusRingsChanged(bool shows);

private:
    bool redirectReturn(QKeyEvent *event);
    bool canRedirect(QWidget *focus) const;

    class EventMonitor;

    bool m_showsFocusRings = false;
    QSet<QUuid> m_focusedControls;
    std::unique_ptr<EventMonitor> m_eventMonitor;
    bool m_isRedirectingReturn = false;
};

} // namespace tessary
