#pragma once

#include "core/RawValue.h"

#include <array>

namespace tessary {

// The engine of a project's local database. The raw text is stored and is also the label users see.
enum class DatabaseType { mysql, postgresql, sqlite, mariadb };

constexpr auto rawValueTable(DatabaseType)
{
    return std::to_array<RawValuePair<DatabaseType>>({
        { DatabaseType::mysql, "MySQL" },
        { DatabaseType::postgresql, "PostgreSQL" },
        { DatabaseType::sqlite, "SQLite" },
        { DatabaseType::mariadb, "MariaDB" },
    });
}

} // namespace tessary
