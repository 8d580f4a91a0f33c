// Opening the Projects destination with 2,000 stored projects: from building the screen to the first
// painted list, against the goal of 150 ms.

#include "BenchSupport.h"

#include "core/SharedInstance.h"
#include "models/ModelContext.h"
#include "models/Project.h"
#include "platform/UserDefaults.h"
#include "services/EngineServices.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/SystemAppearance.h"
#include "ui/tokens/ThemeModifier.h"
#include "views/projects/WorkspaceProjectsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace tessary;

// Fills a store in a temporary folder with 2,000 projects, saves it, and then times one opening of
// the projects screen on it. The appearance, focus and theme objects are registered as shared
// instances before the screen is built, and stay alive until after it is destroyed. A store that
// cannot be opened or saved ends the run with exit code 1 and no figure.
int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    EngineServices services({ .forTesting = true });
    SystemAppearance appearance;
    SharedInstance<SystemAppearance>::Registration appearanceRegistration(appearance);
    FocusVisibilityService focus;
    SharedInstance<FocusVisibilityService>::Registration focusRegistration(focus);
    ThemeModifier theme;
    SharedInstance<ThemeModifier>::Registration themeRegistration(theme);
    // Switched off before the screen exists, so that no animation runs into the measured time.
    MotionDriver::setAnimationsEnabled(false);

    QTemporaryDir dir;
    auto context = ModelContext::open(dir.path());
    if (!context)
        return 1;
    const char *runtimes[] = { "herd", "ferncastle", "apple-container" };
    for (int i = 0; i < 2000; ++i) {
        // The context takes over the project; the returned pointer is only used to fill in the
        // remaining fields before the save.
        auto *project = (*context)->insert(std::make_unique<Project>(
            QStringLiteral("site %1").arg(i), QStringLiteral("/srv/site-%1").arg(i), ProjectType::laravel));
        project->setRuntimeId(QString::fromLatin1(runtimes[i % 3]));
        project->setSortOrder(i);
    }
    if (!(*context)->save())
        return 1;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));

    QElapsedTimer timer;
    timer.start();
    WorkspaceProjectsView screen(**context, defaults, {});
    screen.resize(1280, 760);
    screen.show();
    // repaint() paints at once instead of waiting for the event loop; processEvents() then handles
    // what building and showing the screen left queued, still inside the timed stretch.
    screen.repaint();
    QApplication::processEvents();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%lld rows built\n", static_cast<long long>(screen.rowViews().size()));
    bench::reportGoal("projects destination, 2,000 projects: build to first painted list", elapsed, 150, "ms");
    return 0;
}
