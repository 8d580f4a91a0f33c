/*
 * Joins a menu row to a floating submenu and links the keyboard navigation of the two levels. The
 * submenu's rows are rebuilt by buildSubmenu(), while its navigator belongs to this row and lasts
 * across openings. When the row is shown, appeared() chains that navigator to the one of the row's
 * own menu. Opening by pointer goes through the owner's hover callback, opening by key through the
 * callbacks in navigatorRow().
 */
#include "ui/menus/QuickActionFlyoutRow.h"

#include "ui/menus/FloatingMenu.h"

#include <QVBoxLayout>

namespace tessary {

QuickActionFlyoutRow::QuickActionFlyoutRow(const QString &title, const QString &icon, bool isCustomIcon,
    ItemsBuilder items, std::function<void()> onHoverEnter, QWidget *parent)
    : QuickActionRow(title, icon, isCustomIcon, true, parent)
    , m_items(std::move(items))
    , m_onHoverEnter(std::move(onHoverEnter))
    , m_submenuNavigator(new PopupMenuNavigator(this))
{
    FloatingMenu::Options options;
    options.xPosition = FloatingMenuXPosition::afterTrailing;
    options.yPosition = FloatingMenuYPosition::below;
    options.yOffset = 34;
    m_submenu = new FloatingMenu(
        this, [this] { return buildSubmenu(); }, options);
    connect(m_submenu, &FloatingMenu::presentedChanged, this, [this](bool presented) {
        // However the submenu closed, the parent navigator must drop it as the open child. The
        // repaint is needed because showsFill() depends on the presented state.
        if (!presented && navigator())
            navigator()->clearOpenChild(rowId());
        update();
        Q_EMIT presentedChanged(presented);
    });
}

bool QuickActionFlyoutRow::isPresented() const
{
    return m_submenu->isPresented();
}

void QuickActionFlyoutRow::setPresented(bool presented)
{
    m_submenu->setPresented(presented);
}

bool QuickActionFlyoutRow::showsFill() const
{
    // Keeps the row filled while its submenu is open, even after the pointer has moved into the
    // submenu.
    return QuickActionRow::showsFill() || isPresented();
}

QWidget *QuickActionFlyoutRow::buildSubmenu()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    if (m_items) {
        for (QWidget *item : m_items())
            layout->addWidget(item);
    }
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (navigator())
        PopupMenuNavigator::install(content, m_submenuNavigator);
    return content;
}

PopupMenuNavigator::Row QuickActionFlyoutRow::navigatorRow()
{
    PopupMenuNavigator::Row row;
    // Activation does nothing by itself; the returned navigator below is the level that key
    // handling can move on to.
    row.activate = [] {};
    row.openSubmenu = [this] {
        setPresented(true);
        return m_submenuNavigator;
    };
    row.closeSubmenu = [this] { setPresented(false); };
    return row;
}

void QuickActionFlyoutRow::appeared()
{
    // Repeated on each show, since the row may have found a different navigator this time.
    m_submenuNavigator->setParentNavigator(navigator(), rowId());
}

void QuickActionFlyoutRow::enterEvent(QEnterEvent *event)
{
    // The base class marks the row hovered and moves the navigator's focus here before the owner's
    // callback runs.
    QuickActionRow::enterEvent(event);
    if (m_onHoverEnter)
        m_onHoverEnter();
}

} // namespace tessary
