/*
 * Renders the main window to PNG files in each colour scheme; nothing compares pixels, and the
 * checks cover the saving of the files, the size of the page shots and the stored projects being
 * saved and read back. Both cases turn animations off before launching, then change the scheme
 * through the stored setting and let the event loop run before they grab. Their images go to the
 * same gallery/app folder, kept apart by what they show and by the lower-case scheme name.
 */
#include "AppFixture.h"

#include "models/ModelContext.h"
#include "models/Project.h"
#include "services/toasts/ToastService.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/MotionDriver.h"

#include <QDir>
#include <QTest>

namespace tessary {
namespace {

using MainWindowGalleryTest = test::AppFixture;

TEST_F(MainWindowGalleryTest, WritesTheWindowInLightAndDark)
{
    MotionDriver::setAnimationsEnabled(false);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/app");
    // mkpath also succeeds when the folder is already there, so a rerun writes over the earlier
    // images.
    ASSERT_TRUE(QDir().mkpath(folder));
    launch();
    for (const char *scheme : { "Light", "Dark" }) {
        UserDefaults::standard().setString(AppearanceKeys::colorScheme, QString::fromLatin1(scheme));
        QApplication::processEvents();
        for (const WorkspaceDestination destination :
            { WorkspaceDestination::projects, WorkspaceDestination::backups }) {
            content().setDestination(destination);
            QApplication::processEvents();
            const QImage image = window().grab().toImage();
            // cleanPath folds the ".." away: a binary in /build/bin writes
            // /build/gallery/app/main-window-projects-light.png.
            const QString path = QDir::cleanPath(folder + QStringLiteral("/main-window-") + rawValue(destination)
                + QLatin1Char('-') + QString::fromLatin1(scheme).toLower() + QStringLiteral(".png"));
            EXPECT_TRUE(image.save(path)) << path.toStdString();
            // QImage::size counts device pixels, so this presumes a pixel ratio of 1; at 2 the
            // same window would come out as 2560 by 1600.
            EXPECT_EQ(image.size(), QSize(1280, 800));
        }
        // A sheet over the window, with a toast below it.
        content().setDestination(WorkspaceDestination::projects);
        content().openNewProjectSheet();
        ToastService::shared().show(Toast(QStringLiteral("Drop one folder at a time"),
            QStringLiteral("For a folder full of projects, use Import Directory."), ToastStyle::warning()));
        QTest::qWait(400); // the sheet's card and the toast settle
        const QString path = QDir::cleanPath(folder + QStringLiteral("/main-window-sheet-")
            + QString::fromLatin1(scheme).toLower() + QStringLiteral(".png"));
        EXPECT_TRUE(window().grab().toImage().save(path)) << path.toStdString();
        // The Dark pass uses the same window, so a sheet or toast left up here would also be in
        // its page shots.
        content().dismissSheet(ContentView::Sheet::projectCreation);
        ToastService::shared().dismiss(ToastService::shared().toasts().first().id);
        QTest::qWait(400);
    }
}

// The window as a person uses it: stored projects in the list with the terminal panel open, and one
// project's detail.
TEST_F(MainWindowGalleryTest, WritesTheProjectsAndADetailWithTheTerminal)
{
    MotionDriver::setAnimationsEnabled(false);
    // Set before launch, so the value is in the environment by the time the terminal panel opens.
    qputenv("SHELL", "/bin/zsh");
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/app");
    ASSERT_TRUE(QDir().mkpath(folder));
    launch();
    // One project for each runtime; a null url becomes an empty optional, so Billing API has no
    // address.
    const struct
    {
        const char *name;
        const char *runtime;
        const char *url;
    } seeds[] = { { "Acme Shop", "herd", "https://acme-shop.test" }, { "Billing API", "apple-container", nullptr },
        { "marketing-site", "ferncastle", "http://marketing-site.test" } };
    qint64 order = 0;
    for (const auto &seed : seeds) {
        auto *project
            = new Project(QString::fromLatin1(seed.name), QStringLiteral("/tmp/") + seed.name, ProjectType::laravel);
        project->setRuntimeId(QString::fromLatin1(seed.runtime));
        project->setHerdUrl(seed.url ? std::optional<QString>(QString::fromLatin1(seed.url)) : std::nullopt);
        // The sort orders are 0, 1 and 2, in the order of the seeds.
        project->setSortOrder(order++);
        root->store().insert(project);
    }
    ASSERT_TRUE(root->store().save());
    content().setTerminalPanelVisible(true);
    for (const char *scheme : { "Light", "Dark" }) {
        UserDefaults::standard().setString(AppearanceKeys::colorScheme, QString::fromLatin1(scheme));
        content().setDestination(WorkspaceDestination::projects);
        // In the Dark pass the detail from the Light pass is still open, so the selection is
        // cleared to get the list back.
        content().selectProject(std::nullopt);
        QTest::qWait(300);
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(scheme).toLower() + QStringLiteral(".png");
        EXPECT_TRUE(window().grab().save(folder + QStringLiteral("/main-window-list-terminal") + suffix));
        // The project is picked by name from a fresh fetch, so the order of the results doesn't
        // matter.
        auto fetched = root->store().fetch<Project>({ Project::nonDraftPredicate(), {}, std::nullopt });
        ASSERT_TRUE(fetched.has_value());
        for (Project *project : *fetched)
            if (project->name() == QLatin1String("Billing API"))
                content().selectProject(project->id());
        QTest::qWait(300);
        EXPECT_TRUE(window().grab().save(folder + QStringLiteral("/main-window-detail") + suffix));
    }
}

} // namespace
} // namespace tessary
