/*
 * Stacks header, divider, scrolling body, divider and footer, and limits the body so that the
 * whole fits the height offered by the surrounding card. The limit is not stored: it is worked out
 * again from the card and the current header and footer heights whenever a relevant event arrives.
 * Header and footer are read each time, so they must be non-null and live as long as the scaffold.
 */
#include "ui/overlays/AppSheetScaffold.h"

#include "ui/components/AutoHeightScroll.h"
#include "ui/components/Divider.h"
#include "ui/overlays/AppSheetPresenter.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tessary {

AppSheetScaffold::AppSheetScaffold(QWidget *header, QWidget *content, QWidget *footer, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
    , m_footer(footer)
    , m_body(new AutoHeightScroll(true, std::nullopt, 0, 0, false))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new Divider);
    m_body->setWidget(content);
    m_body->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    column->addWidget(m_body);
    column->addWidget(new Divider);
    column->addWidget(footer);
    applyBodyLimit();
}

int AppSheetScaffold::bodyMaxHeight(int windowMaxHeight, int headerHeight, int footerHeight)
{
    // With 706 offered, a header of 50 and a footer of 60, the body gets 594; with 200 offered, 88
    // would remain and the minimum of 120 applies.
    return std::max(120, windowMaxHeight - headerHeight - footerHeight - 2);
}

namespace {

// What a header or footer takes: its natural height, or the fixed one it was given.
int naturalHeight(const QWidget *widget)
{
    // A widget without a layout may report a hint of -1, which the 0 absorbs.
    return std::max({ widget->sizeHint().height(), widget->minimumHeight(), 0 });
}

} // namespace

int AppSheetScaffold::currentBodyMaxHeight() const
{
    return bodyMaxHeight(AppSheetPresenter::maxHeight(this), naturalHeight(m_header), naturalHeight(m_footer));
}

void AppSheetScaffold::applyBodyLimit()
{
    m_body->setMaximumHeight(currentBodyMaxHeight());
}

bool AppSheetScaffold::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::Resize:
        // Runs before the base class handles the event. Setting an unchanged maximum has no effect
        // in Qt, so a LayoutRequest does not keep triggering itself.
        applyBodyLimit();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace tessary
