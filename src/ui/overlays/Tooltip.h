#pragma once

#include "ui/overlays/TooltipConfiguration.h"
#include "ui/overlays/TooltipPosition.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tessary {

class TooltipWindowController;

// A hover tooltip on one view, shown by the shared TooltipWindowController: a text, or content the
// caller builds each time.
//   Tooltip::attach(button, tr("Open in the terminal"));
//   Tooltip::attach(row, TooltipPosition::trailing, { 180, 120 }, [] { return new HealthDetail; });
// `setTooltipsDisabled` switches tooltips off for a whole subtree (entering a view there hides any
// tooltip on screen).
class Tooltip : public QObject
{
    Q_OBJECT

public:
    static Tooltip *attach(QWidget *view, const QString &text, TooltipPosition position = TooltipPosition::above);
    static Tooltip *attach(QWidget *view, TooltipPosition position, const TooltipConfiguration &configuration,
        std::function<QWidget *()> content);
    // The same with a controller of its own (tests).
    static Tooltip *attach(QWidget *view, TooltipPosition position, const TooltipConfiguration &configuration,
        std::function<QWidget *()> content, TooltipWindowController &controller);

    static void setTooltipsDisabled(QWidget *subtree, bool disabled);
    static bool tooltipsDisabled(const QWidget *view);

    bool isHovering() const { return m_isHovering; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tooltip(QWidget *view, TooltipPosition position, const TooltipConfiguration &configuration,
        std::function<QWidget *()> content, TooltipWindowController &controller);
    void setHovering(bool hovering);

    QPointer<QWidget> m_view;
    TooltipPosition m_position;
    TooltipConfiguration m_configuration;
    std::function<QWidget *()> m_content;
    TooltipWindowController &m_controller;
    bool m_isHovering = false;
};

} // namespace tessary
