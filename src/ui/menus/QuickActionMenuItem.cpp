/*
 * Adds an action and a destructive look to the shared menu row. The same stored function serves
 * clicks, through the button's signal, and keys, through the row handed to the navigator.
 */
#include "ui/menus/QuickActionMenuItem.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/StatusTones.h"

namespace tessary {

QuickActionMenuItem::QuickActionMenuItem(
    const QString &title, Options options, std::function<void()> action, QWidget *parent)
    : QuickActionRow(title, options.iconName, options.isCustomIcon, false, parent)
    , m_destructive(options.isDestructive)
    , m_action(std::move(action))
{
    // A named icon wins: the custom widget is then not adopted and stays with the caller.
    if (!options.iconName && options.customIconView)
        setIconWidget(options.customIconView);
    setFocused(options.isFocused);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

PopupMenuNavigator::Row QuickActionMenuItem::navigatorRow()
{
    PopupMenuNavigator::Row row;
    // The navigator gets its own copy of the function, taken each time the row is shown and
    // registered.
    row.activate = m_action;
    return row;
}

QColor QuickActionMenuItem::iconColor() const
{
    // Resolved on each call, so a repaint after a colour scheme change picks up the new colour.
    return m_destructive ? Theme::dangerColor().resolved(ComponentStyle::scheme()) : ComponentStyle::secondary();
}

QColor QuickActionMenuItem::titleColor() const
{
    return m_destructive ? Theme::dangerColor().resolved(ComponentStyle::scheme()) : ComponentStyle::primary();
}

} // namespace tessary
