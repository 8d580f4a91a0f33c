/*
 * Hosts a terminal view that it borrows from TerminalSessionStore. The constructor takes the view
 * in as a child, events keep its size and colours in step with the host, and the destructor lets
 * it go. The host keeps no pointer to the view and looks it up among its direct children each
 * time.
 */
#include "app/terminal/TerminalEmulatorView.h"

#include "app/terminal/TerminalSessionStore.h"
#include "ui/components/ComponentStyle.h"
#include "ui/terminal/TerminalView.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QEvent>

namespace tessary {

TerminalEmulatorView::TerminalEmulatorView(const TerminalTab &tab, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
{
    TerminalView *view = TerminalSessionStore::shared().terminalView(m_tab);
    view->setParent(this);
    view->setGeometry(rect());
    applyTerminalAppearance(*view);
    // setParent hides a widget even if it was visible before, so it has to be shown again.
    view->show();
}

TerminalEmulatorView::~TerminalEmulatorView()
{
    dismantle();
}

void TerminalEmulatorView::dismantle()
{
    // Qt deletes the children that are left when a widget is destroyed; unparenting the view first
    // is what keeps it and its shell alive.
    for (TerminalView *view : findChildren<TerminalView *>(Qt::FindDirectChildrenOnly)) {
        view->hide();
        view->setParent(nullptr);
    }
}

TerminalView *TerminalEmulatorView::terminalView() const
{
    // Null once a newer host for the same tab has taken the view over, which is why resizeEvent
    // tests the result.
    return findChild<TerminalView *>(QString(), Qt::FindDirectChildrenOnly);
}

QColor TerminalEmulatorView::terminalBackground()
{
    return Theme::controlBackground();
}

void TerminalEmulatorView::applyTerminalAppearance(TerminalView &view)
{
    QFont font = ComponentStyle::monospaceFont(13, QFont::Normal);
    font.setFixedPitch(true);
    font.setKerning(false);
    // Theme changes come through here too, and they leave an unchanged font alone while the
    // colours are set again.
    if (view.terminalFont() != font)
        view.setTerminalFont(font);

    TerminalColors colors = TerminalColors::forPalette(view.palette());
    colors.background = terminalBackground();
    colors.foreground = PlatformColors::primaryLabel(Theme::effectiveColorScheme());
    colors.cursor = Theme::accent();
    colors.cursorText = Theme::onAccent();
    view.setColors(colors);
}

void TerminalEmulatorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (TerminalView *view = terminalView())
        view->setGeometry(rect());
}

void TerminalEmulatorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new appearance reaches every widget as a palette or style change: recolour, keep the shell.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        for (TerminalView *view : findChildren<TerminalView *>(Qt::FindDirectChildrenOnly))
            applyTerminalAppearance(*view);
}

} // namespace tessary
