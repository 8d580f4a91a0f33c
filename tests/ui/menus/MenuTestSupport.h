#pragma once

#include "core/SharedInstance.h"
#include "ui/UiTestEnvironment.h"
#include "ui/menus/PopupMenuService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tessary::test {

// The popup menu service beside the interface services, as the composition root builds it.
class MenuEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_service = std::make_unique<PopupMenuService>();
        m_registration = std::make_unique<SharedInstance<PopupMenuService>::Registration>(*m_service);
    }
    void TearDown() override
    {
        m_registration.reset();
        m_service.reset();
    }

private:
    std::unique_ptr<PopupMenuService> m_service;
    std::unique_ptr<SharedInstance<PopupMenuService>::Registration> m_registration;
};

inline bool registerMenuEnvironment()
{
    registerUiEnvironment();
    testing::AddGlobalTestEnvironment(new MenuEnvironment);
    return true;
}

inline QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A top-level window at a global rectangle, shown and active.
inline std::unique_ptr<QWidget> showWindow(const QRect &frame)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(frame);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

// A left press and release at a global point, delivered to the widget under it in `window`.
inline void clickAt(QWidget *window, const QPoint &globalPoint, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint local = window->mapFromGlobal(globalPoint);
    QWidget *target = window->childAt(local);
    if (!target)
        target = window;
    QTest::mouseClick(target, button, {}, target->mapFromGlobal(globalPoint));
}

inline void pressKey(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

} // namespace tessary::test
