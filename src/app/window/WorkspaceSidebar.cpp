/*
 * Draws the sidebar and turns clicks and key presses on its rows into a change of destination. A
 * row does not remember whether it is the current one: it asks the content view each time it
 * paints. Changing the destination therefore needs only a repaint, which refresh() requests for
 * the rows.
 */
#include "app/window/WorkspaceSidebar.h"

#include "app/window/ContentView.h"
#include "app/window/TitleBar.h"
#include "ui/components/AssetIcon.h"
#include "ui/tokens/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessary {

namespace {

// One destination: its icon, title and shortcut; the current one is filled.
class SidebarRow : public QWidget
{
public:
    SidebarRow(WorkspaceDestination destination, ContentView &content, QWidget *parent)
        : QWidget(parent)
        , m_destination(destination)
        , m_content(content)
    {
        setObjectName(QStringLiteral("sidebarRow-") + rawValue(destination));
        setFixedHeight(30);
        setCursor(Qt::PointingHandCursor);
        // Rows are reached with the Tab key, while a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(WorkspaceDestinationInfo::title(destination));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(8);
        row->addWidget(new AssetIcon(
            WorkspaceDestinationInfo::iconAsset(destination), WorkspaceDestinationInfo::symbol(destination), 15, this));
        auto *title = new QLabel(WorkspaceDestinationInfo::title(destination), this);
        row->addWidget(title, 1);
        auto *shortcut = new QLabel(WorkspaceDestinationInfo::shortcutLabel(destination), this);
        QPalette faint = shortcut->palette();
        faint.setColor(QPalette::WindowText, Theme::neutral500());
        shortcut->setPalette(faint);
        QFont small = shortcut->font();
        small.setPixelSize(11);
        shortcut->setFont(small);
        row->addWidget(shortcut);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The current row keeps its pressed fill under the pointer too; the hover fill is for the
        // others. A row that is neither paints nothing and shows the sidebar's surface.
        const bool current = m_content.destination() == m_destination;
        if (!current && !underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // In a row 208 wide and 30 high this gives a 200 by 28 shape, so the fills of neighbouring
        // rows never touch.
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 7, 7);
        painter.fillPath(shape,
            current ? Theme::pressedFill(Theme::effectiveColorScheme())
                    : Theme::hoverFill(Theme::effectiveColorScheme()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Dragging off the row before letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_content.setDestination(m_destination);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space || event->key() == Qt::Key_Enter)
            m_content.setDestination(m_destination);
        else
            QWidget::keyPressEvent(event);
    }
    // Hovering changes the fill, so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    WorkspaceDestination m_destination;
    ContentView &m_content;
};

} // namespace

WorkspaceSidebar::WorkspaceSidebar(ContentView &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    // The top margin equals the title bar's height, which starts the rows below that band.
    column->setContentsMargins(4, TitleBar::height, 4, 8);
    column->setSpacing(2);
    // Settings is left out of the loop and added after the stretch, which holds it at the bottom.
    for (WorkspaceDestination destination : allCases<WorkspaceDestination>())
        if (destination != WorkspaceDestination::settings)
            column->addWidget(new SidebarRow(destination, content, this));
    column->addStretch(1);
    column->addWidget(new SidebarRow(WorkspaceDestination::settings, content, this));
}

void WorkspaceSidebar::refresh()
{
    // The search is recursive, so the icons and labels inside the rows are repainted as well.
    for (QWidget *row : findChildren<QWidget *>())
        row->update();
}

void WorkspaceSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::surface());
    // The separator is the last pixel column, x = 215. Here width is the class constant, while
    // height() is the widget's current height.
    painter.fillRect(QRect(width - 1, 0, 1, height()), Theme::separator());
}

} // namespace tessary
