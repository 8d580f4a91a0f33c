#pragma once

#include "services/herd/DevServerSource.h"

#include <QHash>

namespace tessary::test {

// The dev-server side as a test sets it: the slot, the listening sockets and the Astro ports.
class FakeDevServerSource final : public DevServerSource
{
public:
    std::optional<SlotProject> active() const override { return slot; }
    bool isStarting() const override { return starting; }
    QString logFileUrl(const QUuid &projectId) const override { return logFiles.value(projectId); }
    QCoro::Task<QHash<QString, QSet<int>>> listeningPortsByFolder() override
    {
        ++inspections;
        // A copy: GCC 12 moves from a member named in co_return.
        QHash<QString, QSet<int>> inspection = listening;
        co_return inspection;
    }
    int astroPort(const QString &folder) override { return astroPorts.value(folder, 4321); }

    std::optional<SlotProject> slot;
    bool starting = false;
    QHash<QUuid, QString> logFiles;
    QHash<QString, QSet<int>> listening;
    QHash<QString, int> astroPorts;
    int inspections = 0;
};

} // namespace tessary::test
