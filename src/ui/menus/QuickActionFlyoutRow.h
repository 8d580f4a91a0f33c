#pragma once

#include "ui/menus/QuickActionRow.h"

#include <functional>
#include <memory>

namespace tessary {

class FloatingMenu;

// A menu row with a trailing chevron that opens a submenu beside itself (its left edge at the row's
// right edge, its top 34 points above the row's bottom). The owner decides when the submenu is open
// (setPresented, usually on hover); the keys open it too (Right, Return, Space, Enter) and Left
// closes it, through the submenu's own navigator chained to the row's. A click does nothing.
class QuickActionFlyoutRow : public QuickActionRow
{
    Q_OBJECT

public:
    // Builds the submenu's rows each time it opens.
    using ItemsBuilder = std::function<QList<QWidget *>()>;

    QuickActionFlyoutRow(const QString &title, const QString &icon, bool isCustomIcon, ItemsBuilder items,
        std::function<void()> onHoverEnter = {}, QWidget *parent = nullptr);

    bool isPresented() const;
    void setPresented(bool presented);
    PopupMenuNavigator *submenuNavigator() const { return m_submenuNavigator; }
    FloatingMenu *submenu() const { return m_submenu; }

    bool showsFill() const override;

Q_SIGNALS:
    void presentedChanged(bool presented);

protected:
    PopupMenuNavigator::Row navigatorRow() override;
    void appeared() override;
    void enterEvent(QEnterEvent *event) override;

private:
    QWidget *buildSubmenu();

    ItemsBuilder m_items;
    std::function<void()> m_onHoverEnter;
    PopupMenuNavigator *m_submenuNavigator;
    FloatingMenu *m_submenu;
};

} // namespace tessary
