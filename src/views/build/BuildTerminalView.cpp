#include "views/build/BuildTerminalView.h"

#include "services/build/BuildSession.h"
#include "ui/terminal/TerminalView.h"

#include <QResizeEvent>

namespace tessary {

namespace {

const char *const viewProperty = "tessaryBuildTerminalView";

} // namespace

BuildTerminalView::BuildTerminalView(const std::shared_ptr<BuildSession> &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_view(session ? terminalViewFor(*session) : nullptr)
{
    attach();
}

BuildTerminalView::~BuildTerminalView()
{
    // Only our own child: a newer host may already hold the terminal view, and it must outlive us.
    if (m_view && m_view->parentWidget() == this) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}

TerminalView *BuildTerminalView::terminalViewFor(BuildSession &session)
{
    if (auto *existing = session.property(viewProperty).value<QObject *>())
        return static_cast<TerminalView *>(existing);
    // Not parented to any window: it moves between hosts and goes when the session goes.
    auto *view = new TerminalView;
    // Build terminals are always dark, like every terminal surface of the build screens.
    view->setColors(TerminalColors::dark(view->palette()));
    view->setTerminal(&session.terminal());
    QObject::connect(&session, &QObject::destroyed, view, &QObject::deleteLater);
    QObject::connect(&session, &BuildSession::focusRequested, view, &TerminalView::focusTerminal);
    session.setProperty(viewProperty, QVariant::fromValue<QObject *>(view));
    return view;
}

void BuildTerminalView::attach()
{
    if (!m_view || m_view->parentWidget() == this)
        return;
    m_view->setParent(this);
    m_view->setGeometry(rect());
    m_view->show();
}

bool BuildTerminalView::holdsTerminal() const
{
    return m_view && m_view->parentWidget() == this;
}

void BuildTerminalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (holdsTerminal())
        m_view->setGeometry(rect());
}

void BuildTerminalView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (holdsTerminal())
        m_view->setGeometry(rect());
}

} // namespace tessary
