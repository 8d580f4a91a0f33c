#pragma once

#include <QObject>

#include <optional>

namespace tessary {

// Whether the application is the one the user is working in, and when it becomes so again.
// Follows QGuiApplication's application state; tests set the answer themselves.
class ApplicationActivity : public QObject
{
    Q_OBJECT

public:
    ApplicationActivity();

    static ApplicationActivity &shared();

    bool isActive() const;

    // Replaces the platform's answer (nothing restores it). Switching to active announces it
    // like a real activation does.
    void setOverride(std::optional<bool> active);

Q_SIGNALS:
    void becameActive();

private:
    void applicationStateChanged(Qt::ApplicationState state);

    std::optional<bool> m_override;
};

} // namespace tessary
