#pragma once

#include "services/lifecycle/KeepAwake.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

namespace tessary {

// Keep-awake through systemd-logind: a "block" inhibitor lock on idle and sleep, held as the file
// descriptor Inhibit hands back and released by closing it. Without logind (no system bus, another
// init system, a refusal) nothing happens beyond one debug line.
class LogindKeepAwake : public QObject, public KeepAwake
{
    Q_OBJECT

public:
    // `service` is logind's bus name; tests point it at a stand-in on their own bus.
    explicit LogindKeepAwake(
        QDBusConnection bus = QDBusConnection::systemBus(), QString service = QStringLiteral("org.freedesktop.login1"));

    static QString inhibitWhat(); // "idle:sleep"
    static QString inhibitWho(); // "Tessary"

    void begin(const QString &reason) override;
    void end() override;
    bool isHeld() const override;

    // Whether logind handed out a lock that is still kept (the answer arrives after `begin`).
    bool hasLock() const;

Q_SIGNALS:
    // Logind answered the latest Inhibit call (with a lock or a refusal).
    void inhibitAnswered();

private:
    QDBusConnection m_bus;
    QString m_service;
    bool m_held = false;
    // Counts holds, so the answer to a superseded call is dropped (its lock closes with it).
    quint64 m_generation = 0;
    QDBusUnixFileDescriptor m_lock;
};

} // namespace tessary
