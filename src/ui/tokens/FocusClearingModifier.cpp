/*
 * Drops keyboard focus when a left press lands on no control. The modifier filters its content
 * widget's show and hide events and keeps an application-wide click filter alive only between
 * them. That filter catches the press at the QWindow, finds the top-level widget behind it and the
 * child under the pointer, and lets keepsFocus decide. Neither filter consumes an event, so the
 * click still reaches its target.
 */
#include "ui/tokens/FocusClearingModifier.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWindow>

namespace tessary {

// Looks at each left click once, where it enters its window, before the window hands it on.
class FocusClearingModifier::ClickMonitor : public QObject
{
public:
    ClickMonitor() { qApp->installEventFilter(this); }
    ~ClickMonitor() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // One press passes this filter again for each widget it is delivered to. Only a QWindow
        // answers isWindowType, which limits the work to once per click and makes the cast below
        // valid.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        QWidget *top = topLevelFor(static_cast<QWindow *>(watched));
        if (!top)
            return false;
        const QPoint position = mouse->position().toPoint();
        // childAt gives null over bare window background, so the top-level widget itself is tested
        // then.
        const QWidget *hit = top->childAt(position);
        if (FocusClearingModifier::keepsFocus(hit ? hit : top))
            return false;
        if (QWidget *focus = top->focusWidget())
            focus->clearFocus();
        return false;
    }

private:
    static QWidget *topLevelFor(const QWindow *window)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
        return nullptr;
    }
};

FocusClearingModifier::FocusClearingModifier(QWidget *content)
    : QObject(content)
{
    content->installEventFilter(this);
    // A widget that is already visible sends no Show event now, so the monitor has to start here.
    if (content->isVisible())
        installMonitor();
}

FocusClearingModifier::~FocusClearingModifier() = default;

bool FocusClearingModifier::keepsFocus(const QWidget *widget)
{
    // The window itself is still tested, but the walk stops there, so the parent of a dialog has
    // no say.
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
            || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
            || qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractSlider *>(w)
            || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
            return true;
        // StrongFocus and WheelFocus contain the ClickFocus bits and match too; TabFocus alone
        // does not. Unlike the control types above, such a widget counts only while enabled.
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return true;
    }
    return false;
}

bool FocusClearingModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Show)
            installMonitor();
        else if (event->type() == QEvent::Hide)
            removeMonitor();
    }
    return false;
}

void FocusClearingModifier::installMonitor()
{
    if (!m_eventMonitor)
        m_eventMonitor = std::make_unique<ClickMonitor>();
}

void FocusClearingModifier::removeMonitor()
{
    m_eventMonitor.reset();
}

FocusClearingModifier *clearsFocusOnClick(QWidget *content)
{
    return new FocusClearingModifier(content);
}

} // namespace tessary
