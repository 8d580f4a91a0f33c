/*
 * Sets up a container provider against a real Podman and gives tests helpers to create projects
 * and look at the results. SetUp checks Podman and the temporary folder, opens the model in memory
 * and then builds the provider from the services the fixture holds. makeProject writes the site's
 * files, saves the project and records its id, and TearDown goes through those ids to remove what
 * Podman holds for them. Tests can compare two views of a project: the state and message in the
 * run-state store, and what Podman reports about the container.
 */
#pragma once

#include "models/ModelContext.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/Secret.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/containers/AppleContainerProvider.h"
#include "services/environments/SecretAccess.h"
#include "services/runtime/DatabaseTransferOutcome.h"
#include "services/runtime/ProjectRunStateStore.h"
#include "services/secrets/KeychainService.h"

#include "ContainerPrinters.h"
#include "PodmanFixture.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tessary {

inline void PrintTo(const DatabaseTransferOutcome &outcome, std::ostream *os)
{
    // Indexed by the enum's integer value, so the words must stay in the order of the enum, and a
    // new kind needs its word here.
    static const char *const kinds[] = { "skipped", "failed", "unsupported", "succeeded" };
    *os << kinds[int(outcome.kind)] << "(\"" << outcome.message.toStdString() << "\")";
}

inline void PrintTo(ProjectRunState state, std::ostream *os)
{
    // The same rule holds here: one word per state, in the enum's order.
    static const char *const names[] = { "stopped", "starting", "running", "stopping", "failed" };
    *os << names[int(state)];
}

namespace test {

// The container provider over real Podman with a store in memory, a keyring in memory and the
// process's run-state store; each test's projects are cleaned out of Podman afterwards. Waits are
// shortened; limits stay as the program has them where a test counts them.
class ContainerProviderTest : public ::testing::Test
{
protected:
    static AppleContainerProvider::Options shortOptions(const QString &routerFolder)
    {
        // Options not set below keep the program's own values.
        AppleContainerProvider::Options options;
        options.routerFolder = routerFolder;
        options.timing.settle = std::chrono::milliseconds(700);
        options.timing.addressInterval = std::chrono::milliseconds(200);
        // A hundred checks 250 ms apart come to about 25 s, which leaves room for a slow container
        // start while a quick one is noticed early.
        options.timing.readinessChecks = 100;
        options.timing.readinessInterval = std::chrono::milliseconds(250);
        options.timing.probeIntervalSeconds = 0.25;
        options.timing.transferInterval = std::chrono::milliseconds(300);
        return options;
    }

    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs; it then finds no
        // projects and does nothing.
        ASSERT_EQ(podman.error(), QString());
        ASSERT_TRUE(folder.isValid());
        auto opened = ModelContext::openInMemory();
        ASSERT_TRUE(opened.has_value());
        context = std::move(*opened);
        provider = std::make_unique<AppleContainerProvider>(
            service, runStates, keychain, secrets, shortOptions(folder.filePath(QStringLiteral("Container"))));
    }
    void TearDown() override
    {
        for (const QUuid &id : std::as_const(projects))
            podman.removeProjectObjects(id);
    }

    // A project of the type in a folder of its own (a Laravel project gets public/index.php, which
    // answers with the request and the variables the router sets), served from the test PHP image,
    // with a "local" environment holding the variables.
    Project *makeProject(ProjectType type, const QMap<QString, QString> &variables = {},
        const std::optional<QString> &image = PodmanFixture::phpImage)
    {
        // The number of projects so far numbers the folder and the title, starting with "site-0".
        // It grows when the id is appended at the end of this method.
        const QString path = folder.filePath(QStringLiteral("site-%1").arg(projects.size()));
        const QString documentRoot
            = type == ProjectType::laravel || type == ProjectType::tall ? path + QStringLiteral("/public") : path;
        // An unset database variable prints as "-", so each field keeps its place in the answer.
        writeFile(documentRoot + QStringLiteral("/index.php"),
            "<?php echo 'front ', $_SERVER['SCRIPT_NAME'], ' ', $_SERVER['REQUEST_URI'], ' ', "
            "getenv('DB_HOST') ?: '-', ' ', getenv('DB_PORT') ?: '-', ' ', getenv('TESSARY_DOCROOT');");
        writeFile(documentRoot + QStringLiteral("/style.css"), "body {}");
        auto *project = new Project(QStringLiteral("Site %1").arg(projects.size()), path, type);
        project->setRuntimeId(AppleContainerProvider::providerId);
        project->setContainerImage(image);
        context->insert(project);
        if (!variables.isEmpty())
            addEnvironment(*project, QStringLiteral("local"), variables);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(context->save().has_value());
        // Recording the id is what gets this project's containers removed in TearDown.
        projects.append(project->id());
        return project;
    }

    ProjectEnvironment *addEnvironment(Project &project, const QString &name, const QMap<QString, QString> &variables)
    {
        // The last argument is the number of environments the project has before this one is
        // linked to it: 0 for the first.
        auto *environment = new ProjectEnvironment(name, name, project.projectEnvironments().size());
        environment->setProject(&project);
        QList<Secret> list;
        // A QMap is walked in key order, so the secrets are listed by name whatever order the test
        // wrote them in.
        for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
            Secret secret;
            secret.name = it.key();
            secret.value = it.value();
            list.append(secret);
        }
        EXPECT_TRUE(secrets.setSecrets(*environment, list).has_value());
        context->insert(environment);
        EXPECT_TRUE(context->save().has_value());
        return environment;
    }

    QString name(const Project &project, const QString &prefix) const
    {
        return AppleContainerProvider::containerName(project.id(), prefix);
    }
    ProjectRunState state(const Project &project) const
    {
        // A project the store has no entry for reads as stopped, and below its message reads as
        // empty.
        return runStates.state(project.id()).value_or(ProjectRunState::stopped);
    }
    QString message(const Project &project) const { return runStates.statusMessage(project.id()).value_or(QString()); }
    // The engine's view of a container: its state text, or "absent".
    QString engineState(const QString &container) const
    {
        const auto listed = podman.run({ QStringLiteral("container"), QStringLiteral("inspect"),
            QStringLiteral("--format"), QStringLiteral("{{.State.Status}}"), container });
        // Any failing inspect reads as "absent", not just one for an unknown container.
        return listed.exitCode == 0 ? listed.standardOutput.trimmed() : QStringLiteral("absent");
    }
    QStringList containerEnvironment(const QString &container) const
    {
        // The doubled backslash hands "\n" to Podman's template, which puts one variable on each
        // line. A value that itself contains a line feed would come back as several entries.
        return podman
            .run({ QStringLiteral("container"), QStringLiteral("inspect"), QStringLiteral("--format"),
                QStringLiteral("{{join .Config.Env \"\\n\"}}"), container })
            .standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    PodmanFixture &podman = PodmanFixture::instance();
    QTemporaryDir folder;
    std::unique_ptr<ModelContext> context;
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>();
    // Members are initialised in the order they are declared: the store must come before the
    // keychain, and the keychain before the secret access built on it.
    KeychainService keychain { store, QStringLiteral("tessary-container-tests") };
    SecretAccess secrets { keychain, SecretAccess::KeySource::ephemeral };
    ContainerService service;
    // Shared by the whole process and not reset by this fixture, so entries are told apart by
    // project id.
    ProjectRunStateStore &runStates = ProjectRunStateStore::shared();
    // Declared after the services it is built from, so it is destroyed before them.
    std::unique_ptr<AppleContainerProvider> provider;
    QList<QUuid> projects;
};

} // namespace test

} // namespace tessary
