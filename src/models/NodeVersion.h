#pragma once

#include "core/RawValue.h"

#include <QList>
#include <QString>
#include <QStringView>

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

// Compares two texts with every run of digits read as a number and every other character as itself,
// without any locale: negative when `a` sorts first, 0 when equal, positive otherwise.
int compareNumericText(QStringView a, QStringView b);

// Newest first by `version` in numeric text order (20.11.0 before 18.19.0 before 9.11.2). Stable.
QList<NodeVersion> inNodeVersionOrder(QList<NodeVersion> versions);

} // namespace tessary
