/*
 * Finalizes wizard choices into stored projects and checks the fields, the git locations, and the
 * secrets and server details written to environments. Each test prepares the model, in some cases
 * with a draft that has environments, and then calls finalizeProject on the fixture's store.
 * Without a draft a new project is inserted; with one, the draft itself becomes the project. A
 * model that has finalized once returns the same project again, so tests that need several results
 * build a new model for each and pass the configuration on.
 */
#include "CreationTestSupport.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/Stack.h"
#include "services/activity/ActivityService.h"
#include "services/environments/SecretAccess.h"
#include "services/projects/ProjectDevicePaths.h"

#include <QDir>

namespace tessary {
namespace {

struct FinalizationFixture : test::CreationFixture
{
    // Destroyed before the base's members, so the store is closed before the temporary folder
    // around it is removed.
    std::unique_ptr<ModelContext> context;

    void SetUp() override
    {
        CreationFixture::SetUp();
        auto opened = ModelContext::open(folder.filePath(QStringLiteral("store")));
        ASSERT_TRUE(opened.has_value()) << qPrintable(opened.error().message());
        context = std::move(*opened);
        // The common starting point, which tests for stacks, clones, imports and server copies
        // override. The space in "My Site" is useful: paths keep it, while a linked Herd address
        // turns it into a hyphen.
        model->setStartMode(ProjectStartMode::blank);
        model->setConfiguration(configurationNamed(QStringLiteral("My Site")));
    }

    // Edits a copy and hands it back, so fields the caller leaves alone, such as the name and
    // folder from SetUp, stay as they were.
    void configure(const std::function<void(BuildConfiguration &)> &change)
    {
        BuildConfiguration configuration = model->configuration();
        change(configuration);
        model->setConfiguration(configuration);
    }

    // A failed fetch counts as zero projects, which makes a comparison with 1 fail instead of
    // reading a missing value.
    qsizetype storedProjects() { return context->fetch<Project>().value_or(QList<Project *>()).size(); }

    // A draft the wizard was editing, with the given environments.
    Project *draftWithEnvironments(const QStringList &names)
    {
        // The name "draft" and the static site type differ from what the wizard holds in the
        // WordPress tests, so a finalization that failed to overwrite them would be noticed.
        Project *draft = context->insert(
            makeProject(QStringLiteral("draft"), QString(), ProjectType::staticSite, nullptr, nullptr, true));
        for (const QString &name : names) {
            auto environment = std::make_unique<ProjectEnvironment>(name, name, 0);
            // The link is set before the move, because the local pointer is empty once the context
            // has taken the environment.
            environment->setProject(draft);
            context->insert(std::move(environment));
        }
        // From here on finalizeProject fills this draft instead of inserting another project.
        model->setDraftProject(draft);
        return draft;
    }

    // Compares names exactly, including letter case, and returns null when none matches.
    static ProjectEnvironment *environmentNamed(Project &project, const QString &name)
    {
        for (ProjectEnvironment *environment : project.projectEnvironments())
            if (environment->name() == name)
                return environment;
        return nullptr;
    }
};

TEST_F(FinalizationFixture, HerdAddressFromTheHerdSettings)
{
    struct Case
    {
        const char *what;
        std::optional<BuildConfiguration::HerdSettings> herd;
        QString url;
    };
    // Without settings or without a link, the name goes into the address unchanged, as "My
    // Site.test". A link turns it into lower case with a hyphen, "my-site.test". A custom domain
    // beats both and keeps its capital letter and its own ending.
    const QList<Case> cases {
        { "no Herd settings", std::nullopt, QStringLiteral("My Site.test") },
        { "not linked", BuildConfiguration::HerdSettings { false, true, std::nullopt },
            QStringLiteral("My Site.test") },
        { "linked", BuildConfiguration::HerdSettings { true, true, std::nullopt }, QStringLiteral("my-site.test") },
        { "a custom domain", BuildConfiguration::HerdSettings { true, true, QStringLiteral("Shop.local") },
            QStringLiteral("Shop.local") },
    };
    for (const Case &c : cases) {
        // Needed for each case, since a model that has already finalized would return the first
        // case's project and address again. The start mode is chosen anew on the fresh model.
        makeModel(model->configuration());
        model->setStartMode(ProjectStartMode::blank);
        configure([&](BuildConfiguration &configuration) { configuration.herdSettings = c.herd; });
        Project *project = model->finalizeProject(*context);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->herdUrl(), c.url) << c.what;
    }
}

TEST_F(FinalizationFixture, RuntimeAndContainerImage)
{
    struct Case
    {
        QString runtime;
        std::optional<QString> php;
        std::optional<QString> storedRuntime;
        std::optional<QString> image;
    };
    // Herd is stored as no runtime at all, while the other ids are stored as given. Only
    // apple-container gets an image: php:8.4 when no version is chosen, and major and minor alone
    // otherwise, so 8.2.12 gives php:8.2.
    const QList<Case> cases {
        { QStringLiteral("herd"), std::nullopt, std::nullopt, std::nullopt },
        { QStringLiteral("ferncastle"), std::nullopt, QStringLiteral("ferncastle"), std::nullopt },
        { QStringLiteral("apple-container"), std::nullopt, QStringLiteral("apple-container"),
            QStringLiteral("php:8.4") },
        { QStringLiteral("apple-container"), QStringLiteral("8.2.12"), QStringLiteral("apple-container"),
            QStringLiteral("php:8.2") },
    };
    for (const Case &c : cases) {
        const BuildConfiguration configuration = model->configuration();
        makeModel(configuration);
        model->setStartMode(ProjectStartMode::blank);
        model->setSelectedRuntimeId(c.runtime);
        configure([&](BuildConfiguration &changed) {
            // Written for every case, even when empty, because the configuration is handed from
            // one model to the next and would carry an earlier version along.
            changed.phpVersion = c.php ? std::optional<PHPVersion>(PHPVersion { *c.php, *c.php }) : std::nullopt;
        });
        Project *project = model->finalizeProject(*context);
        EXPECT_EQ(project->runtimeId(), c.storedRuntime) << qPrintable(c.runtime);
        EXPECT_EQ(project->containerImage(), c.image) << qPrintable(c.runtime);
    }
}

TEST_F(FinalizationFixture, ASecondCallReturnsTheSameProjectAndDoesNothingElse)
{
    // The activity service is shared by the whole process and may already hold events from other
    // tests, so the test compares counts before and after instead of expecting exactly one.
    const auto createdEvents = [] {
        return std::count_if(ActivityService::shared().events().begin(), ActivityService::shared().events().end(),
            [](const ActivityEvent &event) { return event.kind == ActivityEventKind::projectCreated; });
    };
    const auto eventsBefore = createdEvents();
    Project *first = model->finalizeProject(*context);
    EXPECT_EQ(model->addedProject(), first);
    EXPECT_EQ(storedProjects(), 1);
    EXPECT_EQ(createdEvents(), eventsBefore + 1);
    EXPECT_FALSE(first->isDraft());
    EXPECT_EQ(first->path(), folder.filePath(QStringLiteral("My Site")));
    EXPECT_EQ(first->gitPath(), folder.filePath(QStringLiteral("My Site")));

    // The repeat must give the same pointer, add no second project and record no second event.
    EXPECT_EQ(model->finalizeProject(*context), first);
    EXPECT_EQ(storedProjects(), 1);
    EXPECT_EQ(createdEvents(), eventsBefore + 1);
}

TEST_F(FinalizationFixture, SourcesSetTheGitLocations)
{
    // A cloned project's working copy is its folder, even without an address.
    model->setSource(ProjectSource::clone);
    // With repository creation switched off, the git path below can be credited to the clone
    // source. An address of only spaces and a line break counts as none.
    configure([](BuildConfiguration &configuration) {
        configuration.gitSettings.initializeRepository = false;
        configuration.gitSettings.remoteUrl = QStringLiteral("  \n");
    });
    Project *cloned = model->finalizeProject(*context);
    EXPECT_EQ(cloned->gitPath(), folder.filePath(QStringLiteral("My Site")));
    EXPECT_FALSE(cloned->gitRepository());

    // An import keeps the repository it found, wherever it lies.
    makeModel(model->configuration());
    model->setSource(ProjectSource::importFolder);
    model->setImportDetectedType(ProjectType::laravel);
    // Lies outside the target folder, so a git path derived from the folder and the project name
    // would not match.
    model->setImportGitRepoPath(QStringLiteral("/elsewhere/repo"));
    Project *imported = model->finalizeProject(*context);
    EXPECT_EQ(imported->type(), ProjectType::laravel);
    EXPECT_EQ(imported->gitPath(), QStringLiteral("/elsewhere/repo"));
    EXPECT_FALSE(imported->gitRepository());
}

TEST_F(FinalizationFixture, AWooCommerceStackMarksTheProject)
{
    // The stack's type is a static site on purpose: the WooCommerce mark has to come from the
    // stack's identity, and setting it must not change the project's type.
    Stack::Definition definition;
    definition.name = QStringLiteral("WooCommerce");
    definition.builtInIdentifier = QStringLiteral("woocommerce");
    definition.projectType = ProjectType::staticSite;
    // The context takes ownership and returns a plain pointer, which stays usable while the
    // context is open.
    Stack *stack = context->insert(std::make_unique<Stack>(definition));
    model->setStartMode(ProjectStartMode::stack);
    model->setSelectedStack(stack);
    Project *project = model->finalizeProject(*context);
    EXPECT_TRUE(project->isWooCommerce());
    EXPECT_EQ(project->stack(), stack);
    EXPECT_EQ(project->type(), ProjectType::staticSite);
}

TEST_F(FinalizationFixture, AWordPressDraftKeepsItsAdministratorPassword)
{
    Stack::Definition definition;
    definition.name = QStringLiteral("WordPress");
    definition.projectType = ProjectType::wordpress;
    Stack *stack = context->insert(std::make_unique<Stack>(definition));
    model->setStartMode(ProjectStartMode::stack);
    model->setSelectedStack(stack);
    Project *draft = draftWithEnvironments({ QStringLiteral("local"), QStringLiteral("production") });
    ProjectEnvironment *local = environmentNamed(*draft, QStringLiteral("local"));
    ASSERT_NE(local, nullptr);
    // Stands for a password chosen before finalization. No WordPress settings are given in this
    // test, so the stored value has to survive as it is.
    Secret kept;
    kept.name = QStringLiteral("WP_ADMIN_PASSWORD");
    kept.value = QStringLiteral("chosen-earlier");
    ASSERT_TRUE(SecretAccess::shared().setSecrets(*local, { kept }).has_value());

    Project *project = model->finalizeProject(*context);
    // The draft object itself is finished and returned, and the model then lets go of it as a
    // draft.
    EXPECT_EQ(project, draft);
    EXPECT_EQ(model->draftProject(), nullptr);
    EXPECT_EQ(project->name(), QStringLiteral("My Site"));
    EXPECT_EQ(project->type(), ProjectType::wordpress);
    const QList<Secret> secrets = SecretAccess::shared().secrets(*local);
    // The earlier password keeps its place at the front and only the missing user name is added
    // after it, with "admin" as its value.
    ASSERT_EQ(secrets.size(), 2);
    EXPECT_EQ(secrets.at(0).value, QStringLiteral("chosen-earlier"));
    EXPECT_EQ(secrets.at(1).name, QStringLiteral("WP_ADMIN_USER"));
    EXPECT_EQ(secrets.at(1).value, QStringLiteral("admin"));
}

TEST_F(FinalizationFixture, ANewAdministratorPasswordIsStoredAsASecret)
{
    Stack::Definition definition;
    definition.name = QStringLiteral("WordPress");
    definition.projectType = ProjectType::wordpress;
    Stack *stack = context->insert(std::make_unique<Stack>(definition));
    model->setStartMode(ProjectStartMode::stack);
    model->setSelectedStack(stack);
    BuildConfiguration::WordPressSettings settings;
    // A blank user name is treated as not given, so the stored one is expected to be "admin".
    settings.adminUsername = QStringLiteral("  ");
    settings.adminPassword = QStringLiteral("Fresh-Pass-9");
    configure([&](BuildConfiguration &configuration) { configuration.wordpressSettings = settings; });
    Project *draft = draftWithEnvironments({ QStringLiteral("local") });

    model->finalizeProject(*context);
    const QList<Secret> secrets = SecretAccess::shared().secrets(*environmentNamed(*draft, QStringLiteral("local")));
    // This environment had no secrets before, so both are new and the user name comes first,
    // unlike in the test above, where the password was already there.
    ASSERT_EQ(secrets.size(), 2);
    EXPECT_EQ(secrets.at(0).name, QStringLiteral("WP_ADMIN_USER"));
    EXPECT_EQ(secrets.at(0).value, QStringLiteral("admin"));
    EXPECT_FALSE(secrets.at(0).isSecretFlag);
    EXPECT_EQ(secrets.at(1).name, QStringLiteral("WP_ADMIN_PASSWORD"));
    EXPECT_EQ(secrets.at(1).value, QStringLiteral("Fresh-Pass-9"));
    EXPECT_EQ(secrets.at(1).isSecretFlag, true) << "flagged, not left to the name heuristic";
}

TEST_F(FinalizationFixture, AServerCopyFillsTheProductionEnvironment)
{
    model->setSource(ProjectSource::copyFromServer);
    // The spaces and the tab in these values are there to be trimmed: " live.example.test " must
    // be stored without them. The key path is nothing but spaces, so it must end up unset rather
    // than empty.
    model->setSshCopyHost(QStringLiteral(" live.example.test "));
    model->setSshCopyUser(QStringLiteral("deploy\t"));
    model->setSshCopyPort(2222);
    model->setSshCopyKeyPath(QStringLiteral("  "));
    model->setSshCopyJumpHost(QStringLiteral(" bastion@jump.test "));
    model->setSshCopyRemotePath(QStringLiteral("/var/www/shop "));
    model->setSshCopySiteUrl(QStringLiteral("https://shop.example.test"));
    model->setClonedRemoteDb(ProjectCreationViewModel::ClonedRemoteDatabase {
        QStringLiteral("shop"), QStringLiteral("db.internal"), QStringLiteral("shopuser"), QStringLiteral("pw") });
    // The environment called "Live" has to be picked as the production one, although it is second
    // in the list and does not carry that name.
    Project *draft = draftWithEnvironments({ QStringLiteral("local"), QStringLiteral("Live") });

    model->finalizeProject(*context);
    ProjectEnvironment *live = environmentNamed(*draft, QStringLiteral("Live"));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->sshHost(), QStringLiteral("live.example.test"));
    EXPECT_EQ(live->sshUser(), QStringLiteral("deploy"));
    EXPECT_EQ(live->sshPort(), 2222);
    EXPECT_FALSE(live->sshKeyPath());
    // Only the outer spaces go; the user and host stay together in one value.
    EXPECT_EQ(live->sshJumpHost(), QStringLiteral("bastion@jump.test"));
    EXPECT_EQ(live->remotePath(), QStringLiteral("/var/www/shop"));
    EXPECT_EQ(live->remoteUrl(), QStringLiteral("https://shop.example.test"));
    EXPECT_EQ(live->remoteDbName(), QStringLiteral("shop"));
    EXPECT_EQ(live->remoteDbUser(), QStringLiteral("shopuser"));
    // The server details must reach the production environment alone, so the local one still has
    // no SSH host.
    EXPECT_FALSE(environmentNamed(*draft, QStringLiteral("local"))->sshHost());
}

} // namespace
} // namespace tessary
