#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace tessary {

// Hands a view's context-menu requests to an action with a point in global screen coordinates: a
// right click inside the view gives the pointer's position (on the next turn of the event loop, and
// the click does nothing else); the Menu key and Shift+F10 give the point just below the view, 12
// points in from its left edge.
class SecondaryClickGesture : public QObject
{
    Q_OBJECT

public:
    SecondaryClickGesture(QWidget *view, std::function<void(const QPoint &)> action);

    // Where the keyboard opens the menu.
    QPoint keyboardPoint() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    std::function<void(const QPoint &)> m_action;
};

} // namespace tessary
