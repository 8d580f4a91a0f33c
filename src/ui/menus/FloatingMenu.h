#pragma once

#include "ui/menus/FloatingMenuPlacement.h"
#include "ui/menus/MenuPanel.h"

#include <QObject>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMouseEvent;

namespace tessary {

class MenuAnimationState;
class MenuEventMonitor;

// A menu a view opens next to itself: a shadowed panel placed against the view (above or below,
// aligned as asked, kept inside the screen), its rows navigated by keys (focus, activation, sideways
// moves and typeahead), closed by a click outside it, Escape, or the window losing focus; the window
// beneath does not scroll while it is open. The content is built once per opening and must follow
// changing data by itself. While presented the anchor carries FloatingMenuActiveKey.
class FloatingMenu : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // Rows the keyboard can focus; 0 turns row navigation off.
        int itemCount = 0;
        std::function<void(int index)> onSelect;
        std::function<bool()> onMoveRight;
        std::function<bool()> onMoveLeft;
        // The whole query after every change, the empty one after Escape included.
        std::function<void(const QString &query)> onTypeahead;
        std::function<FloatingMenuActivation(int index)> onActivate;
        FloatingMenuXPosition xPosition = FloatingMenuXPosition::leading;
        FloatingMenuYPosition yPosition = FloatingMenuYPosition::below;
        qreal menuGap = 0;
        qreal xOffset = 0;
        // A positive offset moves the menu up.
        qreal yOffset = 0;
    };

    using ContentBuilder = std::function<QWidget *()>;

    FloatingMenu(QWidget *anchor, ContentBuilder content, Options options);
    ~FloatingMenu() override;

    bool isPresented() const { return m_isPresented; }
    void setPresented(bool presented);

    std::optional<int> focusedIndex() const { return m_focusedIndex; }
    void setFocusedIndex(std::optional<int> index);
    int itemCount() const { return m_options.itemCount; }
    void setItemCount(int count) { m_options.itemCount = count; }
    const Options &options() const { return m_options; }

    MenuPanel *panel() const { return m_panel; }
    QWidget *anchor() const { return m_anchor; }
    // The visible menu's rectangle in global coordinates (empty while closed).
    QRect globalMenuRect() const;
    FloatingMenuYPosition effectiveYPosition() const;
    // The scroll area of content taller than the room, or null.
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QString typeaheadQuery() const { return m_typeaheadQuery; }
    // A menu opened from inside another one's panel is a child of that menu.
    void setParentPanel(MenuPanel *panel) { m_parentPanel = panel; }

    // Fits the panel to its content now and again 50 ms later.
    void schedulePanelResize();
    void resizePanelToFit();

    // Keys and clicks as the menu's monitors take them; true when used (tests drive them directly).
    bool handleKey(QKeyEvent *event);

Q_SIGNALS:
    void presentedChanged(bool presented);
    void focusedIndexChanged();

private:
    void showMenu();
    void dismissMenu();
    void close();
    bool handleMousePress(QWidget *receiver, QMouseEvent *event);
    bool typeahead(QKeyEvent *event);
    static void closeMenuWindow(MenuAnimationState *state, MenuPanel *panel);

    QPointer<QWidget> m_anchor;
    ContentBuilder m_content;
    Options m_options;
    bool m_isPresented = false;
    std::optional<int> m_focusedIndex;
    QPointer<MenuPanel> m_panel;
    QPointer<MenuPanel> m_parentPanel;
    QPointer<QScrollArea> m_scrollArea;
    QPointer<MenuAnimationState> m_animationState;
    std::unique_ptr<MenuEventMonitor> m_monitor;
    std::unique_ptr<MenuEventMonitor> m_scrollLockMonitor;
    QMetaObject::Connection m_resignObserver;
    QMetaObject::Connection m_deactivateObserver;
    QString m_typeaheadQuery;
    std::optional<FloatingMenuPlacement::Placement> m_placement;
    bool m_waitingForWindow = false;
};

} // namespace tessary
