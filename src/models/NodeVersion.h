#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace tessary {

// One Node.js version installed on this machine, as version detection finds it. It is never stored.
struct NodeVersion
{
    enum class Source { herd, system, nvm, homebrew };

    QString id;
    QString version;
    bool isActive = false;
    Source source = Source::system;

    // "Node 22.1.0 (active)" for the active version (translatable), plain "Node 20.11.0" otherwise.
    QString displayName() const;

    bool operator==(const NodeVersion &) const = default;
};

constexpr auto rawValueTable(NodeVersion::Source)
{
    using S = NodeVersion::Source;
    return std::to_array<RawValuePair<S>>(
        { { S::herd, "Herd" }, { S::system, "System" }, { S::nvm, "NVM" }, { S::homebrew, "Homebrew" } });
}

size_t qHash(const NodeVersion &value, size_t seed = 0);

} // namespace tessary
