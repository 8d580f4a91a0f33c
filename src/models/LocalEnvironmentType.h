#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace tessary {

// Which local environment the user works with, stored under "localEnvironmentType" as its raw value.
enum class LocalEnvironmentType { herd, local, none };

constexpr auto rawValueTable(LocalEnvironmentType)
{
    using T = LocalEnvironmentType;
    return std::to_array<RawValuePair<T>>({ { T::herd, "Herd" }, { T::local, "Local" }, { T::none, "None" } });
}

// The translated title and subtitle shown for each case.
QString title(LocalEnvironmentType type);
QString subtitle(LocalEnvironmentType type);

// The case a stored text names: a raw value exactly, else a case's current (translated) title exactly;
// nothing otherwise. The setting may hold either.
std::optional<LocalEnvironmentType> localEnvironmentTypeFromTitle(const QString &text);

} // namespace tessary
