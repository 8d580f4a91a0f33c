#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tessary {

class FocusRing;

// Makes any view reachable with the keyboard: it takes focus by Tab (never by a click), shows the
// accent focus ring reaching `bleed` beyond its sides while keyboard rings are on, and Space runs
// the action once per press (key repeats do nothing). Mouse clicks stay the view's own.
class KeyboardTapTarget : public QObject
{
    Q_OBJECT

public:
    KeyboardTapTarget(QWidget *target, qreal cornerRadius, qreal bleed, std::function<void()> action);

    bool isFocused() const;
    FocusRing *focusRing() const { return m_ring; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_target;
    qreal m_bleed;
    std::function<void()> m_action;
    FocusRing *m_ring;
};

} // namespace tessary
