#pragma once

#include "core/RawValue.h"

#include <QHashFunctions>
#include <QString>

#include <array>

namespace tessary {

// The kind of starter a build produces. Its raw value is also its display text, and its stored JSON form
// is the raw value alone.
enum class StackProfile { laravelFull, laravelAPI, wordpressTheme, wordpressPlugin, custom };

constexpr auto rawValueTable(StackProfile)
{
    using P = StackProfile;
    return std::to_array<RawValuePair<P>>({
        { P::laravelFull, "Laravel (Full Stack)" },
        { P::laravelAPI, "Laravel API" },
        { P::wordpressTheme, "WordPress (Starter Theme)" },
        { P::wordpressPlugin, "WordPress (Plugin)" },
        { P::custom, "Custom" },
    });
}

inline size_t qHash(StackProfile profile, size_t seed = 0)
{
    return qHash(rawValue(profile), seed);
}

} // namespace tessary
