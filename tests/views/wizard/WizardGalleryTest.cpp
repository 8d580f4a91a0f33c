/*
 * Walks the wizard through its paths once per colour scheme and saves a picture of each step as a
 * PNG file. The pictures are not compared with anything; the test fails only when preparing the
 * data or saving a file fails. Each path starts with openWizard, moves on by clicks or by setting
 * the model, fills in sample data and then grabs the sheet or the page. The scheme has to be set
 * before the wizard opens, and file names carry step and scheme, so a new run replaces the old
 * pictures.
 */
#include "WizardTest.h"

#include "models/Stack.h"
#include "ui/tokens/AppearanceKeys.h"

#include <QDir>
#include <QFile>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;

namespace {

// The unnamed namespace keeps this constant local, so StepPagesTest.cpp can have one of the same
// name.
const bool environment = registerUiEnvironment();

// Every step of the wizard as the user sees it, light and dark, with typical input filled in.
class WizardGalleryTest : public WizardTest
{
protected:
    // Saves after each insert, so the stack is in the store before a wizard opens. The project
    // type matters later, when the WordPress stack is looked up by it.
    void addStack(const QString &name, ProjectType type, const std::optional<QString> &builtIn)
    {
        Stack::Definition definition;
        definition.name = name;
        definition.stackDescription = name + QStringLiteral(" starter");
        definition.projectType = type;
        definition.builtInIdentifier = builtIn;
        context().insert(std::make_unique<Stack>(definition));
        ASSERT_TRUE(context().save().has_value());
    }

    void shoot(const QString &name, ColorScheme scheme)
    {
        // The size hint is right only once the step has finished its layout, and the resize starts
        // another one. Hence one settle before it and one before the grab.
        settle();
        sheet().resize(sheet().sizeHint());
        settle();
        const QImage image = sheet().grab().toImage();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/views/wizard");
        // mkpath also succeeds when the folder is already there, so repeated shots need no check.
        // The folder is found from the executable's location, not the working directory.
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(
            name + (scheme == ColorScheme::dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    // Sets everything on the model, with no server involved. The server page has to be open
    // already.
    void fillServerCopy()
    {
        ProjectCreationViewModel &m = model();
        // The connection goes in first: on the page, a changed host discards the listing, the
        // exclusions and the test result that are set further down.
        m.setSshCopyUser(QStringLiteral("deploy"));
        m.setSshCopyHost(QStringLiteral("shop.example.com"));
        m.setSshCopyRemotePath(QStringLiteral("/var/www/shop"));
        m.setSshCopyJumpHost(QStringLiteral("admin@203.0.113.10"));
        using Entry = FileSyncService::RemoteDirectoryEntry;
        // Children are grouped by their parent folder. An entry holds its name, its path from the
        // site root and whether it is a folder; nested ones need the full "wp-content/uploads",
        // because exclusions use that form.
        m.setRemoteTreeChildren({
            { QString(),
                { Entry { QStringLiteral("wp-content"), QStringLiteral("wp-content"), true },
                    Entry { QStringLiteral(".git"), QStringLiteral(".git"), true },
                    Entry { QStringLiteral("index.php"), QStringLiteral("index.php"), false },
                    Entry { QStringLiteral("wp-config.php"), QStringLiteral("wp-config.php"), false } } },
            { QStringLiteral("wp-content"),
                { Entry { QStringLiteral("uploads"), QStringLiteral("wp-content/uploads"), true },
                    Entry { QStringLiteral("themes"), QStringLiteral("wp-content/themes"), true } } },
        });
        m.setRemoteTreeExpanded({ QStringLiteral("wp-content") });
        // One nested and one top-level folder are left out, so the picture shows unchecked rows at
        // both depths.
        m.setSshCopyExcludes({ QStringLiteral("wp-content/uploads"), QStringLiteral(".git") });
        FileSyncService::SshTestResult result;
        result.success = true;
        result.message = QStringLiteral("Connected to shop.example.com");
        m.setSshCopyTestResult(result);
        m.setSshCopyInitGitRepo(true);
        // A linked repository needs a theme to be named, which the last line of this function does
        // with theme-2 from the list built below.
        m.setSshCopyKeepsLinkedRepo(true);
        QStringList themes;
        for (int index = 1; index <= 14; ++index)
            themes.append(QStringLiteral("theme-%1").arg(index));
        m.setRemoteLinkedFolderNames({ { WordPressLinkedFolderKind::theme, themes },
            { WordPressLinkedFolderKind::plugin, { QStringLiteral("shop-tools"), QStringLiteral("seo") } } });
        m.setSshCopyLinkedThemeNames(QStringLiteral("theme-2"));
    }
};

TEST_F(WizardGalleryTest, everyStepLightAndDark)
{
    addStack(QStringLiteral("Laravel API"), ProjectType::laravel, QStringLiteral("laravel-api"));
    addStack(QStringLiteral("WordPress"), ProjectType::wordpress, QStringLiteral("wordpress"));
    addStack(QStringLiteral("Astro site"), ProjectType::staticSite, std::nullopt);
    const QString sites = folderPath(QStringLiteral("Sites"));
    // Creates Sites and legacy-shop on the way; both are used as folders further down.
    ASSERT_TRUE(QDir().mkpath(sites + QStringLiteral("/legacy-shop/wp-content")));

    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        // The desktop's scheme and the saved preference are set to agree, so it makes no
        // difference which one a widget follows.
        setDesktop(scheme);
        UserDefaults::standard().setString(AppearanceKeys::colorScheme,
            scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light"));

        openWizard();
        shoot(QStringLiteral("1-source"), scheme);

        click(primary());
        shoot(QStringLiteral("2-stack"), scheme);

        click(primary());
        // Project name and target folder are filled in so that the next Continue reaches the
        // review.
        BuildConfiguration configuration = model().configuration();
        configuration.projectName = QStringLiteral("storefront");
        configuration.targetDirectory = QUrl::fromLocalFile(sites);
        model().setConfiguration(configuration);
        shoot(QStringLiteral("3-configure"), scheme);

        click(primary());
        shoot(QStringLiteral("4-review"), scheme);

        openWizard();
        model().setSource(ProjectSource::clone);
        click(primary());
        configuration = model().configuration();
        configuration.gitSettings.remoteUrl = QStringLiteral("git@github.com:acme/storefront.git");
        model().setConfiguration(configuration);
        model().setCloneBranch(QStringLiteral("develop"));
        // The fields are filled as well as the model, so the picture does not depend on the page
        // reading the model again.
        sheet().findChild<QLineEdit *>(QStringLiteral("repositoryUrl"))->setText(configuration.gitSettings.remoteUrl);
        sheet().findChild<QLineEdit *>(QStringLiteral("branch"))->setText(QStringLiteral("develop"));
        shoot(QStringLiteral("2-clone"), scheme);

        openWizard();
        model().setSource(ProjectSource::importFolder);
        click(primary());
        model().chooseImportFolder(QUrl::fromLocalFile(sites + QStringLiteral("/legacy-shop")));
        // Shows the scan as finished without waiting for it. The branch is supplied by hand
        // because legacy-shop was made with mkpath alone and has no repository to read it from.
        model().setIsScanningImport(false);
        model().setImportGitBranch(QStringLiteral("main"));
        shoot(QStringLiteral("2-import"), scheme);
        click(primary());
        shoot(QStringLiteral("3-configure-import"), scheme);

        openWizard();
        model().setSource(ProjectSource::copyFromServer);
        click(primary());
        fillServerCopy();
        settle();
        // The whole step, not only the part the sheet's height shows.
        QWidget *page = sheet().currentStepView();
        // heightForWidth returns -1 when height does not depend on width, so the larger value
        // falls back to the size hint: with a hint of 900, max(900, -1) gives 900.
        page->resize(page->width(), std::max(page->sizeHint().height(), page->heightForWidth(page->width())));
        settle();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/views/wizard");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(page->grab().toImage().save(QDir(folder).filePath(QStringLiteral("2-server-full-")
            + (scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
            + QStringLiteral(".png"))));
        shoot(QStringLiteral("2-server"), scheme);

        openWizard();
        auto stacks = context().fetch<Stack>();
        ASSERT_TRUE(stacks.has_value());
        Stack *wordpress = nullptr;
        // Looked up by type and not by position, so the order in which the store returns the
        // stacks does not matter.
        for (Stack *stack : *stacks) {
            if (stack->projectType() == ProjectType::wordpress)
                wordpress = stack;
        }
        ASSERT_NE(wordpress, nullptr);
        // Goes straight to the configure step with this stack chosen, so the page pointer has to
        // be fetched again afterwards.
        model().startWithStack(wordpress);
        settle();
        page = sheet().currentStepView();
        page->resize(page->width(), std::max(page->sizeHint().height(), page->heightForWidth(page->width())));
        settle();
        ASSERT_TRUE(page->grab().toImage().save(QDir(folder).filePath(QStringLiteral("3-configure-wordpress-")
            + (scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
            + QStringLiteral(".png"))));
    }
}

} // namespace
