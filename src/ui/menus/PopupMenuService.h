#pragma once

#include "ui/menus/MenuAnimationState.h"
#include "ui/menus/MenuPanel.h"
#include "ui/menus/PopupMenuNavigator.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace tessary {

class MenuEventMonitor;

// Shows the program's own context menus: the content a screen builds, in a rounded, shadowed panel
// whose surface starts at a global point, with keyboard navigation through a navigator the content's
// rows find (PopupMenuNavigator::find). One menu at a time: opening another closes the first. The
// menu closes on Escape, a left click outside it (which is not delivered) and when the application
// is deactivated; the rows' actions close it themselves (dismiss first, then their work). The
// composition root builds the one instance. GUI thread only.
class PopupMenuService : public QObject
{
    Q_OBJECT

public:
    // The content is built with the menu's navigator already in hand.
    using ContentBuilder = std::function<QWidget *(PopupMenuNavigator *navigator)>;

    explicit PopupMenuService(QObject *parent = nullptr);
    ~PopupMenuService() override;

    static PopupMenuService &shared();

    // `fromKeyboard`: opened by a key (the menu key, Shift+F10), so it shows without motion.
    void show(const QPoint &globalPoint, const ContentBuilder &builder, bool fromKeyboard = false);
    void dismiss();

    bool isOpen() const { return m_panel != nullptr; }
    MenuPanel *panel() const { return m_panel; }
    PopupMenuNavigator *navigator() const { return m_navigator; }
    MenuAnimationState *animationState() const { return m_animationState; }
    bool hasMonitors() const;

    static constexpr int shadowPadding = 32;

Q_SIGNALS:
    void opened();
    void dismissed();

private:
    bool handleOutsideClick(QWidget *receiver, QMouseEvent *event);
    bool handleKeyDown(QKeyEvent *event);
    void removeMonitors();
    static void closePanel(MenuAnimationState *state, MenuPanel *panel);
    static QWidget *windowAtPoint(const QPoint &globalPoint);

    QPointer<MenuPanel> m_panel;
    QPointer<MenuAnimationState> m_animationState;
    std::unique_ptr<MenuEventMonitor> m_dismissMonitor;
    std::unique_ptr<MenuEventMonitor> m_scrollLockMonitor;
    QPointer<PopupMenuNavigator> m_navigator;
    QMetaObject::Connection m_resignActiveObserver;
};

} // namespace tessary
