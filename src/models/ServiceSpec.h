#pragma once

#include "core/RawValue.h"
#include "models/PHPVersion.h"
#include "models/ProjectType.h"

#include <QList>
#include <QString>

#include <array>

namespace tessary {

class Stack;

// One service a new project is set up with, while the project is being
// configured; service lists live only in memory. Its identity is its kind:
// every list built here holds one entry per kind.
struct ServiceSpec
{
    enum class Kind { php, node, mysql, mariadb, postgres, redis, mailpit };

    // "PHP", "Node", "MySQL", "MariaDB", "Postgres", "Redis", "Mailpit".
    static QString label(Kind kind);

    Kind kind = Kind::php;
    // "8.4", "8", "22"; empty means no particular version.
    QString version;
    bool isEnabled = true;

    Kind id() const { return kind; }
    // The kind's label, then a space and the version when there is one
    // ("PHP 8.4", "Mailpit").
    QString displayName() const;

    // The services proposed for a project of `type` made from `stack` (optional).
    // PHP takes the active installed version (major.minor), else the stack's
    // minimum, else 8.4; Node the stack's minimum, else 22.
    static QList<ServiceSpec> defaultServices(
        ProjectType type, const Stack *stack, const QList<PHPVersion> &installedPHPVersions);
    // The display names of those services, with no installed PHP versions, joined
    // by " · ".
    static QString defaultServicesSummary(ProjectType type, const Stack *stack);

    bool operator==(const ServiceSpec &) const = default;
};

constexpr auto rawValueTable(ServiceSpec::Kind)
{
    using K = ServiceSpec::Kind;
    return std::to_array<RawValuePair<K>>({
        { K::php, "php" },
        { K::node, "node" },
        { K::mysql, "mysql" },
        { K::mariadb, "mariadb" },
        { K::postgres, "postgres" },
        { K::redis, "redis" },
        { K::mailpit, "mailpit" },
    });
}

inline size_t qHash(ServiceSpec::Kind kind, size_t seed = 0)
{
    return qHash(rawValue(kind), seed);
}

size_t qHash(const ServiceSpec &service, size_t seed = 0);

} // namespace tessary
