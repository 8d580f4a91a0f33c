/*
 * Saves wizard drafts through the view model into a store on disk and checks what was kept. Two of
 * the tests reopen the store before reading, so the values come from the file and not from objects
 * still in memory. Secrets are checked from both sides: they must be absent from the draft's
 * stored data, and the administrator password must be found in the keyring under the draft's id.
 * The last test looks only at the state the model builds and saves nothing.
 */
#include "CreationTestSupport.h"
#include "StoreFixture.h"

#include "models/Project.h"
#include "services/build/DraftAdministratorPassword.h"
#include "services/secrets/KeychainService.h"

namespace tessary {
namespace {

// Drafts go into a real store file and their WordPress password into the session's keyring.
struct DraftFixture : test::CreationFixture
{
    // Belongs to the derived struct, so it is destroyed before the base's temporary folder, which
    // holds the store file.
    std::unique_ptr<ModelContext> context;

    void SetUp() override
    {
        CreationFixture::SetUp();
        open();
    }

    void open()
    {
        // Closes the old context first, so the same store file is not open twice. Projects fetched
        // or saved through the old context must not be used afterwards.
        context.reset();
        auto opened = ModelContext::open(folder.filePath(QStringLiteral("store")));
        ASSERT_TRUE(opened.has_value()) << qPrintable(opened.error().message());
        context = std::move(*opened);
    }

    QList<Project *> projects()
    {
        // A failed fetch is reported here and then yields an empty list, so the callers' size
        // checks stop the test before first() is called.
        auto fetched = context->fetch<Project>();
        EXPECT_TRUE(fetched.has_value());
        return fetched.value_or(QList<Project *>());
    }
};

TEST_F(DraftFixture, AnUnnamedDraftIsSavedOnceAndUpdatedInPlace)
{
    model->setSource(ProjectSource::clone);
    model->setBlankProjectType(ProjectType::tall);
    model->setBuildState(BuildState::Case::cloningRepository);
    Project *first = model->saveDraft(*context, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QStringLiteral("Untitled Project"));
    EXPECT_EQ(first->type(), ProjectType::tall) << "a clone's draft keeps the blank type";
    EXPECT_TRUE(first->isDraft());
    EXPECT_EQ(model->draftProject(), first);
    EXPECT_EQ(model->modelContext(), context.get());
    EXPECT_TRUE(model->hasUnsavedInput());

    // The second save must find the draft made by the first. Equal pointers show that in memory,
    // and the single stored project shows it on disk.
    model->setConfiguration(configurationNamed(QStringLiteral("named")));
    Project *second = model->saveDraft(*context, nullptr);
    EXPECT_EQ(second, first);

    open();
    const QList<Project *> stored = projects();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->name(), QStringLiteral("named"));
    EXPECT_EQ(stored.first()->path(), folder.filePath(QStringLiteral("named")));
    const std::optional<ProjectDraftState> state = stored.first()->draftWizardState();
    ASSERT_TRUE(state);
    // The step follows from the build state at the time of saving: cloningRepository gives 2 here,
    // while configuring gives 3 and a failure gives 4 in the tests below.
    EXPECT_EQ(state->wizardStep, 2);
    EXPECT_EQ(state->source, QStringLiteral("clone"));
}

TEST_F(DraftFixture, SecretsStayOutOfTheStoredDraft)
{
    BuildConfiguration configuration = configurationNamed(QStringLiteral("press"));
    BuildConfiguration::WordPressSettings wordpress;
    wordpress.adminPassword = QStringLiteral("Admin-Secret-71");
    configuration.wordpressSettings = wordpress;
    // The full version goes in, but the draft's own field keeps only major and minor: 8.3.4
    // becomes 8.3.
    configuration.phpVersion = PHPVersion { QStringLiteral("8.3.4"), QStringLiteral("8.3.4"), true };
    model->setConfiguration(configuration);
    model->setSource(ProjectSource::copyFromServer);
    model->setSshCopyPassword(QStringLiteral("Ssh-Secret-42"));
    // Given with uploads before cache; the stored state is expected to list them in sorted order.
    model->setSshCopyExcludes({ QStringLiteral("wp-content/uploads"), QStringLiteral("wp-content/cache") });
    model->setBuildState(BuildState::Case::configuring);

    // The id is taken before open() closes the context that the saved project belongs to, and it
    // is needed later to find the keyring entry.
    const QUuid id = model->saveDraft(*context, nullptr)->id();
    open();
    const QList<Project *> stored = projects();
    ASSERT_EQ(stored.size(), 1);
    Project &draft = *stored.first();
    EXPECT_EQ(draft.phpVersion(), QStringLiteral("8.3"));

    const QByteArray configurationData = draft.draftConfigurationData().value_or(QByteArray());
    const QByteArray stateData = draft.draftWizardStateData().value_or(QByteArray());
    // Searching the raw bytes finds a secret in plain text under whatever key it was written,
    // which a check of single fields could miss.
    EXPECT_FALSE(configurationData.contains("Admin-Secret-71"));
    EXPECT_FALSE(stateData.contains("Ssh-Secret-42"));
    EXPECT_FALSE(configurationData.contains("Ssh-Secret-42"));

    const std::optional<ProjectDraftState> state = draft.draftWizardState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->wizardStep, 3);
    EXPECT_EQ(state->sshCopyExcludes,
        (QStringList { QStringLiteral("wp-content/cache"), QStringLiteral("wp-content/uploads") }));

    EXPECT_EQ(
        KeychainService::shared().getItem(DraftAdministratorPassword::account(id)), QStringLiteral("Admin-Secret-71"));
    // The keyring is not part of the temporary folder, so the entry has to be removed by hand or
    // it would outlive the test.
    EXPECT_TRUE(DraftAdministratorPassword::remove(KeychainService::shared(), id));
}

TEST_F(DraftFixture, TheDraftStateCarriesTheWizardsChoices)
{
    model->setSource(ProjectSource::copyFromServer);
    model->setSshCopyHost(QStringLiteral("example.test"));
    model->setSshCopyPort(2222);
    model->setSshCopyKeepsLinkedRepo(true);
    model->setSshCopyLinkedThemeNames(QStringLiteral("a, b"));
    model->setServices({ ServiceSpec { ServiceSpec::Kind::php, QStringLiteral("8.2"), false } });
    // The 2 passed to the failed state does not become the wizard step, which is expected to be 4.
    model->setBuildState(BuildState::failed(2, QStringLiteral("x")));
    const ProjectDraftState state = model->makeDraftState();
    EXPECT_EQ(state.wizardStep, 4);
    EXPECT_EQ(state.source, QStringLiteral("copyFromServer"));
    // The blank type was not set in this test, so this is the model's default. The same holds for
    // the theme repository directory ~/Repos below.
    EXPECT_EQ(state.blankProjectType, QStringLiteral("Static Site"));
    EXPECT_EQ(state.sshCopyHost, QStringLiteral("example.test"));
    EXPECT_EQ(state.sshCopyPort, 2222);
    EXPECT_EQ(state.sshCopyLinksThemeRepo, true);
    EXPECT_EQ(state.sshCopyThemeName, QStringLiteral("a, b"));
    EXPECT_EQ(state.sshCopyThemeRepoDirectory, QStringLiteral("~/Repos"));
    ASSERT_TRUE(state.services);
    EXPECT_EQ(*state.services,
        (QList<ProjectDraftState::Service> { { QStringLiteral("php"), QStringLiteral("8.2"), false } }));
}

} // namespace
} // namespace tessary
