#pragma once

#include "models/Predicate.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessary {

// One sort key: a column (property name) and its direction. Ties, and a fetch without sort keys, come
// in the store's own order (the order of insertion).
struct SortDescriptor
{
    QString column;
    bool ascending = true;
};

// What a fetch asks for: a filter, sort keys and an optional limit.
struct FetchDescriptor
{
    Predicate predicate;
    QList<SortDescriptor> sortBy;
    std::optional<qsizetype> limit;
};

} // namespace tessary
