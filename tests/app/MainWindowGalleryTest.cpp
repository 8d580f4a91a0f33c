#include "AppFixture.h"

#include "services/toasts/ToastService.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/MotionDriver.h"

#include <QDir>

namespace tessary {
namespace {

using MainWindowGalleryTest = test::AppFixture;

TEST_F(MainWindowGalleryTest, WritesTheWindowInLightAndDark)
{
    MotionDriver::setAnimationsEnabled(false);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/app");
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
            const QString path = QDir::cleanPath(folder + QStringLiteral("/main-window-") + rawValue(destination)
                + QLatin1Char('-') + QString::fromLatin1(scheme).toLower() + QStringLiteral(".png"));
            EXPECT_TRUE(image.save(path)) << path.toStdString();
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
        content().dismissSheet(ContentView::Sheet::projectCreation);
        ToastService::shared().dismiss(ToastService::shared().toasts().first().id);
        QTest::qWait(400);
    }
}

} // namespace
} // namespace tessary
