#pragma once

#include "services/containers/ContainerService.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace tessary {

// The one place that knows Podman's command line: the arguments of each operation ContainerService
// runs, and the decoding of Podman's JSON into the values the service hands on. Pure functions.
namespace PodmanCommandLine {

// How a run's variables reach the container without standing on its command line: most lines of a
// private environment file ("--env-file"); a value the file cannot hold (a line break) is named by
// "--env NAME" and given in the engine's own environment.
struct EnvironmentPlan
{
    QByteArray fileText;
    ContainerService::Variables engineEnvironment;
    QStringList namedOnly;
    // A name no container variable can have (empty, or holding "=").
    std::optional<QString> invalidName;
};
EnvironmentPlan planEnvironment(const ContainerService::Variables &environment);

// "php:8.4" → "docker.io/library/php:8.4", "acme/app" → "docker.io/acme/app"; a reference whose first
// part names a registry ("localhost", a host with a dot or a port) stays as it is. Podman would
// otherwise ask which registry a short name means.
QString qualifiedReference(const QString &reference);

QStringList runArguments(
    const ContainerService::RunSpec &spec, const QString &environmentFile, const QStringList &namedOnly);
QStringList listArguments(bool all);
QStringList inspectArguments(const QString &name);
QStringList logsArguments(const QString &name);
QStringList existsArguments(const QString &kind, const QString &name);
QStringList pullArguments(const QString &reference);
QStringList imageExistsArguments(const QString &reference);
QStringList infoArguments();
// "exec", the names of the command's variables, "--interactive" when standard input is read, the
// container and the command.
QStringList execArguments(
    const QString &name, const QStringList &command, const QStringList &variableNames, bool readsInput);

// The listing of "ps --all --format json": one summary per container, in Podman's order. Blank output is
// an empty list; a listing that does not decode, or a container without a name, fails with the reason.
std::expected<QList<ContainerService::ContainerSummary>, QString> decodeListing(const QByteArray &json);
// The first non-empty IPv4 address among the container's networks in "container inspect" output.
std::optional<QString> decodeIpAddress(const QByteArray &json);

// Podman's words for a run that names a network it does not have.
bool isMissingNetwork(const QString &standardError);

} // namespace PodmanCommandLine

} // namespace tessary
