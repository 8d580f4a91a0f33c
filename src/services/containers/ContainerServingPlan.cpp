/*
 * Builds the image, mounts, environment and command that serve one project from the arguments
 * alone; nothing is run or read from disk. The PHP server command is put together first, then
 * extended with the router script, and wrapped in a shell last, when the project's database needs
 * an extension. That order matters, because the wrapper quotes the command as it stands at that
 * moment.
 */
#include "services/containers/ContainerServingPlan.h"

#include "core/ShellQuote.h"

namespace tessary {

namespace {

struct Extension
{
    QString name;
    // Its output goes to the container's log, where a failed install can be read.
    QString install;
};

// WordPress gets mysqli whatever the engine is, while Laravel and TALL choose by engine. No value
// means the serving command stays unwrapped.
std::optional<Extension> databaseExtension(ProjectType type, ContainerDatabaseSpec::Engine engine)
{
    switch (type) {
    case ProjectType::laravel:
    case ProjectType::tall:
        if (engine == ContainerDatabaseSpec::Engine::postgres)
            return Extension { QStringLiteral("pdo_pgsql"),
                QStringLiteral("apt-get update && apt-get install -y libpq-dev && docker-php-ext-install pdo_pgsql") };
        return Extension { QStringLiteral("pdo_mysql"), QStringLiteral("docker-php-ext-install pdo_mysql") };
    case ProjectType::wordpress:
        return Extension { QStringLiteral("mysqli"), QStringLiteral("docker-php-ext-install mysqli") };
    case ProjectType::staticSite:
        break;
    }
    return std::nullopt;
}

} // namespace

ContainerServingPlan ContainerServingPlan::make(ProjectType type, const std::optional<QString> &phpVersion,
    const std::optional<QString> &containerImage, const QString &projectPath, int containerPort,
    std::optional<ContainerDatabaseSpec::Engine> databaseEngine, const QString &routerScriptPath)
{
    const QString version = phpVersion && !phpVersion->isEmpty() ? *phpVersion : defaultPhpVersion;
    const QString givenImage = containerImage.value_or(QString()).trimmed();

    ContainerServingPlan plan;
    // The match ignores case and looks at the whole reference: "acme/PHP-app" is kept, while
    // "nginx:1" with no version given becomes "php:8.4".
    plan.image = givenImage.toLower().contains(QLatin1String("php")) ? givenImage : QStringLiteral("php:") + version;
    plan.workingDirectory = projectMountTarget;

    const bool usesRouter = type != ProjectType::staticSite;
    const QString documentRoot = type == ProjectType::laravel || type == ProjectType::tall
        ? QStringLiteral("/app/public")
        : projectMountTarget;
    plan.command = QStringList { QStringLiteral("php"), QStringLiteral("-S"),
        QStringLiteral("0.0.0.0:") + QString::number(containerPort), QStringLiteral("-t"), documentRoot };
    plan.volumes.append(projectPath + QLatin1Char(':') + projectMountTarget);
    if (usesRouter) {
        plan.volumes.append(routerScriptPath + QLatin1Char(':') + routerMountTarget + QStringLiteral(":ro"));
        // PHP's built-in server takes the argument after its options as the router script, so this
        // must come last.
        plan.command.append(routerMountTarget);
        plan.environment.insert(documentRootVariable, documentRoot);
        plan.environment.insert(frontControllerVariable, documentRoot + QStringLiteral("/index.php"));
    }
    if (databaseEngine) {
        if (const std::optional<Extension> extension = databaseExtension(type, *databaseEngine)) {
            // For pdo_mysql the script tests "php -m" for that exact name and runs the install
            // only when it is absent. The semicolon before exec starts the server even if the
            // install fails, and exec puts the server in the shell's place.
            const QString script = QStringLiteral("(php -m | grep -qi '^") + extension->name
                + QStringLiteral("$' || { ") + extension->install + QStringLiteral("; }); exec ")
                + shellJoin(plan.command);
            plan.command = QStringList { QStringLiteral("sh"), QStringLiteral("-c"), script };
        }
    }
    return plan;
}

} // namespace tessary
