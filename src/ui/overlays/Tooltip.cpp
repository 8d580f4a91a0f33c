/*
 * Turns a view's enter, leave and hide events into show and hide requests to a
 * TooltipWindowController. Each tooltip is an event filter on its view and remembers whether the
 * pointer is there, so one hover makes one request. A property on the view or an ancestor switches
 * tooltips off and is looked up when the pointer enters or leaves.
 */
#include "ui/overlays/Tooltip.h"

#include "ui/components/ComponentStyle.h"
#include "ui/overlays/TooltipWindowController.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace tessary {

namespace {

constexpr const char *disabledProperty = "tessaryTooltipsDisabled";

} // namespace

// The tooltip is the view's child and goes with it; the controller is held by reference and must
// outlive it.
Tooltip::Tooltip(QWidget *view, TooltipPosition position, const TooltipConfiguration &configuration,
    std::function<QWidget *()> content, TooltipWindowController &controller)
    : QObject(view)
    , m_view(view)
    , m_position(position)
    , m_configuration(configuration)
    , m_content(std::move(content))
    , m_controller(controller)
{
    view->installEventFilter(this);
}

Tooltip *Tooltip::attach(QWidget *view, const QString &text, TooltipPosition position)
{
    return attach(view, position, TooltipConfiguration::text(), [text] {
        auto *label = new QLabel(text);
        label->setFont(ComponentStyle::font(11));
        return label;
    });
}

Tooltip *Tooltip::attach(QWidget *view, TooltipPosition position, const TooltipConfiguration &configuration,
    std::function<QWidget *()> content)
{
    return attach(view, position, configuration, std::move(content), TooltipWindowController::shared());
}

Tooltip *Tooltip::attach(QWidget *view, TooltipPosition position, const TooltipConfiguration &configuration,
    std::function<QWidget *()> content, TooltipWindowController &controller)
{
    return new Tooltip(view, position, configuration, std::move(content), controller);
}

// Marks the subtree and, when this newly disables it, ends hovers in progress. Tooltips are
// children of their views, so the search also finds one on `subtree` itself.
void Tooltip::setTooltipsDisabled(QWidget *subtree, bool disabled)
{
    const bool was = subtree->property(disabledProperty).toBool();
    subtree->setProperty(disabledProperty, disabled);
    if (disabled && !was) {
        for (Tooltip *each : subtree->findChildren<Tooltip *>()) {
            if (each->m_isHovering) {
                each->m_isHovering = false;
                each->m_controller.hide(true);
            }
        }
    }
}

// Looks up the whole parent chain, so clearing the property on a view does not enable it while an
// ancestor is still disabled.
bool Tooltip::tooltipsDisabled(const QWidget *view)
{
    for (const QWidget *each = view; each; each = each->parentWidget()) {
        if (each->property(disabledProperty).toBool())
            return true;
    }
    return false;
}

// Records the hover even when the window is not visible, so that entry makes no request later
// either.
void Tooltip::setHovering(bool hovering)
{
    const bool rising = hovering && !m_isHovering;
    m_isHovering = hovering;
    // One request per hover; a new one needs the pointer to leave and come back.
    if (rising && m_view && m_view->window() && m_view->window()->isVisible())
        m_controller.requestShow(m_content, m_configuration, m_view, m_position);
}

bool Tooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (tooltipsDisabled(m_view)) {
            m_isHovering = false;
            m_controller.hide(true);
        } else {
            setHovering(true);
        }
        break;
    case QEvent::Leave:
        if (tooltipsDisabled(m_view)) {
            m_isHovering = false;
            m_controller.hide(true);
            break;
        }
        m_isHovering = false;
        // The delay gives the pointer time to cross the gap onto an interactive bubble; other
        // tooltips go at once.
        if (m_configuration.interactive)
            m_controller.scheduleHide(0.25);
        else
            m_controller.hide(true);
        break;
    case QEvent::Hide:
        // Only the view being hovered may hide the tooltip, since the controller may be showing
        // another view's.
        if (m_isHovering) {
            m_isHovering = false;
            m_controller.hide(true);
        }
        break;
    default:
        break;
    }
    // The view still handles the event itself; the filter only watches.
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
