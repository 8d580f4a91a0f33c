#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace tessary {

// Ends keyboard focus when the user clicks empty space: while the widget that carries it is shown,
// every left click in a window that lands on something other than a control takes focus away from
// whatever holds it there. The main window's content carries one (clearsFocusOnClick).
class FocusClearingModifier : public QObject
{
    Q_OBJECT

public:
    explicit FocusClearingModifier(QWidget *content);
    ~FocusClearingModifier() override;

    bool hasEventMonitor() const { return m_eventMonitor != nullptr; }

    // Whether a click on `widget` leaves focus to it: it, or a widget it sits in, is a control or
    // takes focus when clicked.
    static bool keepsFocus(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ClickMonitor;
    void installMonitor();
    void removeMonitor();

    std::unique_ptr<ClickMonitor> m_eventMonitor;
};

// Gives `content` a FocusClearingModifier.
FocusClearingModifier *clearsFocusOnClick(QWidget *content);

} // namespace tessary
