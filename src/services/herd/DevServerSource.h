#pragma once

#include "models/ValetHost.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

// What the Valet-style host side needs to know about the project dev servers: the one dev-server slot,
// the inspection of listening sockets and the Astro port. The dev-server engine implements it; GUI
// thread.
class DevServerSource
{
public:
    // The project whose dev server occupies the slot.
    struct SlotProject
    {
        QUuid id;
        QString name;
        // The folder the dev server runs in.
        QString path;
        std::optional<QString> herdUrl;
        std::optional<QString> linkDomain;
        std::optional<ValetHost> linkHost;
    };

    virtual ~DevServerSource() = default;

    // The project in the slot; none while it is empty.
    virtual std::optional<SlotProject> active() const = 0;
    // The slot's dev server is being started.
    virtual bool isStarting() const = 0;
    // Where the project's dev-server log is written.
    virtual QString logFileUrl(const QUuid &projectId) const = 0;
    // For each working folder of a process listening on TCP ports, those ports. Never fails: an
    // inspection that finds nothing gives an empty map.
    virtual QCoro::Task<QHash<QString, QSet<int>>> listeningPortsByFolder() = 0;
    // The dev-server port configured for the Astro project in the folder (4321 when none is).
    virtual int astroPort(const QString &folder) = 0;

    // The ports common dev servers listen on.
    static const QSet<int> &devServerPorts()
    {
        static const QSet<int> ports { 3000, 3001, 4200, 4321, 5000, 5173, 5174, 8000, 8080 };
        return ports;
    }
};

} // namespace tessary
