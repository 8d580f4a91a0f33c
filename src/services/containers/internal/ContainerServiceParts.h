#pragma once

#include "core/CommandRun.h"
#include "services/containers/ContainerService.h"

#include <QByteArray>
#include <QPromise>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tessary {

// How one engine run ended, as the service's own operations read it.
struct ContainerService::Finished
{
    CommandOutcome::End end = CommandOutcome::End::failedToStart;
    ChildExit exit;
    QString launchError;
    QByteArray standardOutput;
    QByteArray standardError;
    // The caller's stop token asked for the end.
    bool cancelled = false;
};

// The listing the status refreshes of one pass share.
struct ContainerService::StatusListing
{
    // Bumped by every command that can change containers.
    quint64 generation = 0;
    std::optional<Listing> last;
    quint64 lastGeneration = 0;
    std::chrono::steady_clock::time_point takenAt;
    std::shared_ptr<QPromise<Listing>> inFlight;
    quint64 inFlightGeneration = 0;
};

} // namespace tessary
