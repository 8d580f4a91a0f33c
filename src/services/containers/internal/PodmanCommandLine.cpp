/*
 * Translates between the container service's values and Podman's command line without running
 * anything. For a run, planEnvironment first splits the variables between file text and names; the
 * caller stores the text and passes the file's path and the names to runArguments. Image
 * references are qualified on the way into the run, pull and image-exists arguments, so all three
 * mean the same image. The decoders turn Podman's JSON back into summaries and addresses.
 */
#include "services/containers/internal/PodmanCommandLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace tessary::PodmanCommandLine {

namespace {

const QString projectLabelKey = QStringLiteral("com.tessary.project");

// Podman reads each line of an environment file as NAME=VALUE after dropping blanks before the name,
// skips lines that start with "#", and drops a carriage return at a line's end.
bool fitsEnvironmentFile(const QString &name, const QString &value)
{
    // Calling front() needs a name that is not empty, which planEnvironment makes sure of before
    // it asks.
    if (name.startsWith(QLatin1Char('#')) || name.front().isSpace())
        return false;
    return !value.contains(QLatin1Char('\n')) && !value.endsWith(QLatin1Char('\r'));
}

} // namespace

// Sorts each variable into the file or the engine's environment, never both. When invalidName is
// set, the rest of the plan holds only the variables visited before it, so check that field first.
EnvironmentPlan planEnvironment(const ContainerService::Variables &environment)
{
    EnvironmentPlan plan;
    for (auto it = environment.constBegin(); it != environment.constEnd(); ++it) {
        const QString &name = it.key();
        // An "=" would move the border between name and value, and a NUL would end the text early
        // in a process environment. A NUL in the value is reported under the variable's name too.
        if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.contains(QChar(0))
            || it.value().contains(QChar(0))) {
            plan.invalidName = name;
            return plan;
        }
        if (fitsEnvironmentFile(name, it.value())) {
            plan.fileText += name.toUtf8() + '=' + it.value().toUtf8() + '\n';
        } else {
            // A value such as "a\nb" would become two lines in the file. Given as "--env NAME"
            // without a value, Podman copies it from its own environment, so both of these entries
            // are needed.
            plan.engineEnvironment.insert(name, it.value());
            plan.namedOnly.append(name);
        }
    }
    return plan;
}

QString qualifiedReference(const QString &reference)
{
    // Without a slash, a colon can only start a tag, so "php:8.4" is a short name and not a host
    // with a port.
    const qsizetype slash = reference.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("docker.io/library/") + reference;
    const QStringView first = QStringView(reference).left(slash);
    // Only the part before the first slash counts: "localhost:5000/app" stays, while
    // "acme/app:1.2" gets the prefix. A reference already qualified has the dot of "docker.io"
    // there, so qualifying it again changes nothing.
    if (first == QLatin1String("localhost") || first.contains(QLatin1Char('.')) || first.contains(QLatin1Char(':')))
        return reference;
    return QStringLiteral("docker.io/") + reference;
}

QStringList runArguments(
    const ContainerService::RunSpec &spec, const QString &environmentFile, const QStringList &namedOnly)
{
    QStringList arguments { QStringLiteral("run"), QStringLiteral("--detach"), QStringLiteral("--name"), spec.name,
        QStringLiteral("--label"), projectLabelKey + QLatin1Char('=') + spec.projectLabel };
    if (spec.network && !spec.network->isEmpty())
        arguments << QStringLiteral("--network") << *spec.network;
    if (!environmentFile.isEmpty())
        arguments << QStringLiteral("--env-file") << environmentFile;
    // Only names are listed; their values must be in the environment of the Podman process that
    // gets these arguments.
    for (const QString &name : namedOnly)
        arguments << QStringLiteral("--env") << name;
    if (spec.init)
        arguments << QStringLiteral("--init");
    for (const QString &volume : spec.volumes)
        arguments << QStringLiteral("--volume") << volume;
    for (const QString &port : spec.publishedPorts)
        arguments << QStringLiteral("--publish") << port;
    if (spec.workingDirectory)
        arguments << QStringLiteral("--workdir") << *spec.workingDirectory;
    // Podman stops reading its own options at the image and hands what follows to the container,
    // so options go above this line and the command below it.
    arguments << qualifiedReference(spec.image);
    arguments << spec.command;
    return arguments;
}

QStringList listArguments(bool all)
{
    QStringList arguments { QStringLiteral("ps") };
    if (all)
        arguments << QStringLiteral("--all");
    arguments << QStringLiteral("--format") << QStringLiteral("json");
    return arguments;
}

// The "container" form keeps an image of the same name from being inspected instead.
QStringList inspectArguments(const QString &name)
{
    return { QStringLiteral("container"), QStringLiteral("inspect"), QStringLiteral("--format"), QStringLiteral("json"),
        name };
}

QStringList logsArguments(const QString &name)
{
    return { QStringLiteral("logs"), name };
}

// The kind is the Podman subcommand, as in "image exists NAME". Podman answers with its exit
// status and not with output.
QStringList existsArguments(const QString &kind, const QString &name)
{
    return { kind, QStringLiteral("exists"), name };
}

QStringList pullArguments(const QString &reference)
{
    return { QStringLiteral("pull"), qualifiedReference(reference) };
}

QStringList imageExistsArguments(const QString &reference)
{
    return existsArguments(QStringLiteral("image"), qualifiedReference(reference));
}

QStringList infoArguments()
{
    return { QStringLiteral("info"), QStringLiteral("--format"), QStringLiteral("{{.Version.Version}}") };
}

QStringList execArguments(
    const QString &name, const QStringList &command, const QStringList &variableNames, bool readsInput)
{
    QStringList arguments { QStringLiteral("exec") };
    // As for a run, the values come from the engine process's environment. These options must
    // stand before the container's name, since what follows the name is the command.
    for (const QString &variable : variableNames)
        arguments << QStringLiteral("--env") << variable;
    if (readsInput)
        arguments << QStringLiteral("--interactive");
    arguments << name << command;
    return arguments;
}

std::expected<QList<ContainerService::ContainerSummary>, QString> decodeListing(const QByteArray &json)
{
    if (json.trimmed().isEmpty())
        return QList<ContainerService::ContainerSummary> {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("Could not parse the container listing: ") + error.errorString());
    if (!document.isArray())
        return std::unexpected(QStringLiteral("Could not parse the container listing: it is not a list"));
    QList<ContainerService::ContainerSummary> summaries;
    for (const QJsonValue &element : document.array()) {
        // An element that is not an object turns into an empty one here and then fails the name
        // check.
        const QJsonObject object = element.toObject();
        const QJsonArray names = object.value(QLatin1String("Names")).toArray();
        if (names.isEmpty() || !names.first().isString())
            return std::unexpected(QStringLiteral("Could not parse the container listing: a container has no name"));
        ContainerService::ContainerSummary summary;
        // The identifier is the container's first name, not Podman's hexadecimal ID.
        summary.id = names.first().toString();
        const QJsonValue state = object.value(QLatin1String("State"));
        summary.state = state.isString() ? state.toString() : QStringLiteral("stopped");
        const QJsonObject labels = object.value(QLatin1String("Labels")).toObject();
        // Labels are kept all together or not at all: one value that is not text empties the whole
        // set, yet the container stays in the list.
        bool allText = true;
        for (auto it = labels.constBegin(); it != labels.constEnd(); ++it) {
            allText = allText && it.value().isString();
            summary.labels.insert(it.key(), it.value().toString());
        }
        if (!allText)
            summary.labels.clear();
        const QJsonValue image = object.value(QLatin1String("Image"));
        if (image.isString())
            summary.imageReference = image.toString();
        summaries.append(summary);
    }
    return summaries;
}

std::optional<QString> decodeIpAddress(const QByteArray &json)
{
    // Text that does not parse gives an empty document, and each lookup below then yields an empty
    // value, so bad input ends as no address and not as an error.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject container = document.isArray() ? document.array().first().toObject() : document.object();
    const QJsonObject settings = container.value(QLatin1String("NetworkSettings")).toObject();
    const QJsonObject networks = settings.value(QLatin1String("Networks")).toObject();
    for (auto it = networks.constBegin(); it != networks.constEnd(); ++it) {
        const QString address = it.value().toObject().value(QLatin1String("IPAddress")).toString();
        if (!address.isEmpty())
            return address;
    }
    // Reached when no entry under Networks has an address; the container's top-level one is then
    // tried.
    const QString address = settings.value(QLatin1String("IPAddress")).toString();
    if (!address.isEmpty())
        return address;
    return std::nullopt;
}

bool isMissingNetwork(const QString &standardError)
{
    // The comparison is case-sensitive and rests on Podman's English wording.
    return standardError.contains(QLatin1String("network not found"));
}

} // namespace tessary::PodmanCommandLine
