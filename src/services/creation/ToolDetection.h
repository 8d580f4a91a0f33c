#pragma once

#include "services/creation/ResolvedPlugin.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace tessary {

// What the creation needs of the tools catalogue: one detection of every tool (concurrent callers
// share the one in flight), then the tools with their state.
class ToolDetection
{
public:
    virtual ~ToolDetection() = default;

    virtual QCoro::Task<void> detectPlugins() = 0;
    virtual QList<ResolvedPlugin> resolvedPlugins() const = 0;
};

} // namespace tessary
