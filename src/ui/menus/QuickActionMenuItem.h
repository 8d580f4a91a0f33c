#pragma once

#include "ui/menus/QuickActionRow.h"

#include <functional>

namespace tessary {

// An action row of a menu: icon, title, the action on click or, from the menu's navigator, on
// Return, Space and Enter. A destructive row draws its icon, title and highlight in the danger
// colours. It never closes the menu itself; the action does.
class QuickActionMenuItem : public QuickActionRow
{
    Q_OBJECT

public:
    struct Options
    {
        // A symbol, or with `isCustomIcon` an "icon-" artwork; nothing leaves the icon slot out.
        std::optional<QString> iconName;
        bool isCustomIcon = false;
        // Drawn in the icon slot when there is no icon name; the row takes it over.
        QWidget *customIconView = nullptr;
        bool isDestructive = false;
        bool isFocused = false;
    };

    QuickActionMenuItem(const QString &title, Options options, std::function<void()> action, QWidget *parent = nullptr);

    bool isDestructive() const override { return m_destructive; }

protected:
    PopupMenuNavigator::Row navigatorRow() override;
    QColor iconColor() const override;
    QColor titleColor() const override;

private:
    bool m_destructive;
    std::function<void()> m_action;
};

} // namespace tessary
