#include "platform/ApplicationActivity.h"

#include "core/SharedInstance.h"

#include <QGuiApplication>

namespace tessary {

ApplicationActivity &ApplicationActivity::shared()
{
    return SharedInstance<ApplicationActivity>::get();
}

ApplicationActivity::ApplicationActivity()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &ApplicationActivity::applicationStateChanged);
}

bool ApplicationActivity::isActive() const
{
    if (m_override)
        return *m_override;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void ApplicationActivity::setOverride(std::optional<bool> active)
{
    const bool wasActive = isActive();
    m_override = active;
    if (!wasActive && isActive())
        Q_EMIT becameActive();
}

void ApplicationActivity::applicationStateChanged(Qt::ApplicationState state)
{
    if (!m_override && state == Qt::ApplicationActive)
        Q_EMIT becameActive();
}

} // namespace tessary
