/*
 * Proposes the services for a new project and turns them into display text. The project type picks
 * the list; the stack and the installed PHP versions affect only the PHP and Node version numbers.
 * The summary is built from the same proposal, so both follow one list.
 */
#include "models/ServiceSpec.h"

#include "models/Stack.h"

#include <QHashFunctions>
#include <QStringList>

namespace tessary {

QString ServiceSpec::label(Kind kind)
{
    switch (kind) {
    case Kind::php:
        return QStringLiteral("PHP");
    case Kind::node:
        return QStringLiteral("Node");
    case Kind::mysql:
        return QStringLiteral("MySQL");
    case Kind::mariadb:
        return QStringLiteral("MariaDB");
    case Kind::postgres:
        return QStringLiteral("Postgres");
    case Kind::redis:
        return QStringLiteral("Redis");
    case Kind::mailpit:
        return QStringLiteral("Mailpit");
    }
    return {};
}

QString ServiceSpec::displayName() const
{
    return version.isEmpty() ? label(kind) : label(kind) + QLatin1Char(' ') + version;
}

QList<ServiceSpec> ServiceSpec::defaultServices(
    ProjectType type, const Stack *stack, const QList<PHPVersion> &installedPHPVersions)
{
    // An active installed version wins even below the stack's minimum: it is what
    // the machine runs.
    QString php = QStringLiteral("8.4");
    // The first active entry counts. With 8.2 active and a stack minimum of 8.3 the result is 8.2;
    // with none active it is 8.3, and without a stack minimum it stays 8.4.
    const auto active = std::find_if(installedPHPVersions.cbegin(), installedPHPVersions.cend(),
        [](const PHPVersion &version) { return version.isActive; });
    if (active != installedPHPVersions.cend())
        php = PHPVersion::majorMinor(active->version);
    else if (stack && stack->minimumPHPVersion())
        php = *stack->minimumPHPVersion();

    // Worked out for every type, though only a static site lists Node.
    const QString node = stack && stack->minimumNodeVersion() ? *stack->minimumNodeVersion() : QStringLiteral("22");

    switch (type) {
    case ProjectType::laravel:
    case ProjectType::tall:
        return {
            { Kind::php, php, true },
            { Kind::mysql, QStringLiteral("8"), true },
            { Kind::redis, QStringLiteral("7"), true },
            { Kind::mailpit, QString(), true },
        };
    case ProjectType::wordpress:
        return { { Kind::php, php, true }, { Kind::mysql, QStringLiteral("8"), true } };
    case ProjectType::staticSite:
        return { { Kind::node, node, true } };
    }
    return {};
}

QString ServiceSpec::defaultServicesSummary(ProjectType type, const Stack *stack)
{
    QStringList names;
    // Passing no installed versions keeps the text independent of the machine: Laravel without a
    // stack gives "PHP 8.4 · MySQL 8 · Redis 7 · Mailpit".
    for (const ServiceSpec &service : defaultServices(type, stack, {}))
        names.append(service.displayName());
    return names.join(QStringLiteral(" \u00B7 "));
}

size_t qHash(const ServiceSpec &service, size_t seed)
{
    // Covers the same three fields as the defaulted equality, so equal specs hash alike.
    return qHashMulti(seed, rawValue(service.kind), service.version, service.isEnabled);
}

} // namespace tessary
