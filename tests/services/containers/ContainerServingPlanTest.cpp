/*
 * Checks how a serving plan turns a project type, an optional PHP version and image, a folder, a
 * port and an optional database engine into an image name, a command, volumes and environment
 * variables. The first four tests build plans through planFor and compare the fields as plain
 * values, so no container is needed. The last test runs a wrapped command in a real /bin/sh, with
 * small scripts answering for php and docker-php-ext-install, so that the quoting and the check
 * before the install are proven by running them.
 */
#include "services/containers/ContainerServingPlan.h"

#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

using Engine = ContainerDatabaseSpec::Engine;

// A path on the host. It may appear only as the left side of the read-only mount; the served
// command names the router by its path inside the container, /tessary-router.php.
const QString router = QStringLiteral("/data/Tessary/Container/router.php");

// The type and engine come first here because they vary most between the tests, while make takes
// the version and image ahead of the folder, port and engine. Leaving the engine out gives a
// command without the shell wrapper.
ContainerServingPlan planFor(ProjectType type, std::optional<Engine> engine = std::nullopt,
    std::optional<QString> php = std::nullopt, std::optional<QString> image = std::nullopt, int port = 80)
{
    return ContainerServingPlan::make(type, php, image, QStringLiteral("/home/me/site"), port, engine, router);
}

} // namespace

TEST(ContainerServingPlanTest, ImageIsThePhpImageOfTheVersionUnlessOneNamingPhpIsGiven)
{
    struct Case
    {
        std::optional<QString> php;
        std::optional<QString> image;
        QString expected;
    };
    // An empty version and a blank image both count as absent, which gives php:8.4. An image is
    // used only when it contains "php" in any letter case, so nginx:latest gives way to the
    // version 8.2. The image is trimmed, but the version is not: " 8.1 " keeps its spaces in the
    // result.
    const Case cases[] = {
        { std::nullopt, std::nullopt, QStringLiteral("php:8.4") },
        { QString(), QStringLiteral("  "), QStringLiteral("php:8.4") },
        { QStringLiteral("8.2"), QStringLiteral("nginx:latest"), QStringLiteral("php:8.2") },
        { QStringLiteral(" 8.1 "), std::nullopt, QStringLiteral("php: 8.1 ") },
        { std::nullopt, QStringLiteral("  php:8.3-apache\n"), QStringLiteral("php:8.3-apache") },
        { QStringLiteral("8.2"), QStringLiteral("MyRegistry/PHP-custom"), QStringLiteral("MyRegistry/PHP-custom") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(planFor(ProjectType::laravel, std::nullopt, c.php, c.image).image, c.expected);
}

TEST(ContainerServingPlanTest, FrameworksGetTheRouterAndTheirDocumentRoot)
{
    struct Case
    {
        ProjectType type;
        QString documentRoot;
    };
    // Laravel and TALL projects are served from the public folder below the mount, WordPress from
    // the mount itself. Port 8000 differs from planFor's default, so a fixed port in the command
    // would show.
    for (const Case &c : { Case { ProjectType::laravel, QStringLiteral("/app/public") },
             Case { ProjectType::tall, QStringLiteral("/app/public") },
             Case { ProjectType::wordpress, QStringLiteral("/app") } }) {
        const ContainerServingPlan plan = planFor(c.type, std::nullopt, std::nullopt, std::nullopt, 8000);
        EXPECT_EQ(plan.command,
            QStringList({ QStringLiteral("php"), QStringLiteral("-S"), QStringLiteral("0.0.0.0:8000"),
                QStringLiteral("-t"), c.documentRoot, QStringLiteral("/tessary-router.php") }));
        EXPECT_EQ(plan.volumes,
            QStringList({ QStringLiteral("/home/me/site:/app"), router + QStringLiteral(":/tessary-router.php:ro") }));
        // The outer parentheses are needed: without them the preprocessor would split the macro's
        // arguments at the comma in QMap<QString, QString>.
        EXPECT_EQ(plan.environment,
            (QMap<QString, QString> { { QStringLiteral("TESSARY_DOCROOT"), c.documentRoot },
                { QStringLiteral("TESSARY_FRONT_CONTROLLER"), c.documentRoot + QStringLiteral("/index.php") } }));
        EXPECT_EQ(plan.workingDirectory, QStringLiteral("/app"));
    }
}

TEST(ContainerServingPlanTest, StaticSiteHasNoRouterVariablesOrExtensionWhateverItsDatabase)
{
    // Postgres would wrap a Laravel command in a shell, but a static site must keep the same five
    // plain arguments with or without it.
    for (const std::optional<Engine> engine : { std::optional<Engine>(), std::optional(Engine::postgres) }) {
        const ContainerServingPlan plan = planFor(ProjectType::staticSite, engine);
        EXPECT_EQ(plan.command,
            QStringList({ QStringLiteral("php"), QStringLiteral("-S"), QStringLiteral("0.0.0.0:80"),
                QStringLiteral("-t"), QStringLiteral("/app") }));
        EXPECT_EQ(plan.volumes, QStringList({ QStringLiteral("/home/me/site:/app") }));
        EXPECT_TRUE(plan.environment.isEmpty());
    }
}

TEST(ContainerServingPlanTest, DatabaseExtensionIsInstalledOnlyWhenTheImageLacksIt)
{
    struct Case
    {
        ProjectType type;
        Engine engine;
        QString check;
        QString install;
    };
    // MySQL and MariaDB share one PDO module. WordPress asks for mysqli even with Postgres, so
    // there the project type outweighs the engine. The Postgres install fetches libpq-dev first,
    // because building pdo_pgsql needs its headers, and && stops the chain at the first step that
    // fails.
    const Case cases[] = {
        { ProjectType::laravel, Engine::mysql, QStringLiteral("pdo_mysql"),
            QStringLiteral("docker-php-ext-install pdo_mysql") },
        { ProjectType::tall, Engine::mariadb, QStringLiteral("pdo_mysql"),
            QStringLiteral("docker-php-ext-install pdo_mysql") },
        { ProjectType::laravel, Engine::postgres, QStringLiteral("pdo_pgsql"),
            QStringLiteral("apt-get update && apt-get install -y libpq-dev && docker-php-ext-install pdo_pgsql") },
        { ProjectType::wordpress, Engine::postgres, QStringLiteral("mysqli"),
            QStringLiteral("docker-php-ext-install mysqli") },
    };
    for (const Case &c : cases) {
        const ContainerServingPlan plan = planFor(c.type, c.engine);
        const QString documentRoot
            = c.type == ProjectType::wordpress ? QStringLiteral("'/app'") : QStringLiteral("'/app/public'");
        // Fatal on purpose, as the at() calls below need all three elements.
        ASSERT_EQ(plan.command.size(), 3);
        EXPECT_EQ(plan.command.at(0), QStringLiteral("sh"));
        EXPECT_EQ(plan.command.at(1), QStringLiteral("-c"));
        // The anchors ^ and $ keep a longer module name from passing as the wanted one, and -i
        // accepts any letter case. The semicolon after the subshell lets the server start whatever
        // the install returned. With exec the server replaces the shell, so it receives the
        // container's signals itself.
        EXPECT_EQ(plan.command.at(2),
            QStringLiteral("(php -m | grep -qi '^") + c.check + QStringLiteral("$' || { ") + c.install
                + QStringLiteral("; }); exec 'php' '-S' '0.0.0.0:80' '-t' ") + documentRoot
                + QStringLiteral(" '/tessary-router.php'"));
    }
}

// The wrapped command runs as a shell would run it in the container: the check, the install only when
// the module is missing, then the server with its arguments intact.
TEST(ContainerServingPlanTest, WrappedCommandInstallsOnlyWhenMissingThenExecsTheServerUnchanged)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // The execute bit is added to the permissions the file already has, since the shell can run a
    // script found on PATH only when it is executable.
    const auto tool = [&](const QString &name, const QByteArray &body) {
        const QString path = test::writeFile(bin.filePath(name), "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    };
    // "php -m" lists the modules named in MODULES; any other call prints its arguments one a line.
    tool(QStringLiteral("php"), "if [ \"$1\" = -m ]; then printf '%s\\n' $MODULES; else printf '[%s]\\n' \"$@\"; fi\n");
    tool(QStringLiteral("docker-php-ext-install"), "echo \"installing $*\"\n");

    // The space and the quote in the router's host path would break the shell line if that path
    // ever got into it.
    const ContainerServingPlan plan = ContainerServingPlan::make(ProjectType::laravel, std::nullopt, std::nullopt,
        QStringLiteral("/site"), 80, Engine::mysql, QStringLiteral("/r o'uter.php"));
    // The php script leaves $MODULES unquoted, so "Core PDO_MySQL" is split into two lines and the
    // anchored pattern can match the second, despite its capitals.
    for (const QByteArray &modules : { QByteArray("Core"), QByteArray("Core PDO_MySQL") }) {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The temporary folder comes first so that its php wins over an installed one; the system
        // folders are still needed for grep.
        environment.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("MODULES"), QString::fromUtf8(modules));
        shell.setProcessEnvironment(environment);
        // Drops the leading "sh", leaving -c and the script as arguments for /bin/sh.
        shell.start(QStringLiteral("/bin/sh"), plan.command.mid(1));
        ASSERT_TRUE(shell.waitForFinished());
        const QString output = QString::fromUtf8(shell.readAllStandardOutput());
        // One bracketed line for each argument shows at once if quoting had split or joined any of
        // them.
        const QString server = QStringLiteral("[-S]\n[0.0.0.0:80]\n[-t]\n[/app/public]\n[/tessary-router.php]\n");
        if (modules.contains("MySQL"))
            EXPECT_EQ(output, server);
        else
            EXPECT_EQ(output, QStringLiteral("installing pdo_mysql\n") + server);
    }
}
