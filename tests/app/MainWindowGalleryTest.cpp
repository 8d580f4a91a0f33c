#include "AppFixture.h"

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
    }
}

} // namespace
} // namespace tessary
