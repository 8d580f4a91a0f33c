#pragma once

#include <QObject>

#include <functional>

namespace tessary {

// Shared by a menu's presenter and its surface: the presenter sets the completion and then marks the
// menu as closing; the surface plays its leave motion and calls the completion when it is done.
class MenuAnimationState : public QObject
{
    Q_OBJECT

public:
    explicit MenuAnimationState(QObject *parent = nullptr);

    bool isClosing() const { return m_isClosing; }
    // Notifies only on a change.
    void setClosing(bool closing);

    std::function<void()> onCloseAnimationComplete;

Q_SIGNALS:
    void isClosingChanged(bool closing);

private:
    bool m_isClosing = false;
};

} // namespace tessary
