#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace tessary {

// The kind of an environment, inferred from its name and never stored.
enum class EnvironmentType { local, staging, production, custom };

constexpr auto rawValueTable(EnvironmentType)
{
    return std::to_array<RawValuePair<EnvironmentType>>({
        { EnvironmentType::local, "local" },
        { EnvironmentType::staging, "staging" },
        { EnvironmentType::production, "production" },
        { EnvironmentType::custom, "custom" },
    });
}

// The type a name stands for: the whole name lower-cased (not trimmed) and matched exactly.
EnvironmentType inferEnvironmentType(const QString &name);

// "Local", "Staging", "Production", "Custom" in the user's language.
QString title(EnvironmentType type);
// The same labels in English, as stored display names carry them.
QString englishTitle(EnvironmentType type);

} // namespace tessary
