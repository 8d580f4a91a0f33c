/*
 * Renders the build views to PNG files, in a light and a dark version, to be looked at: the
 * assertions cover saving the image and starting the terminal session, not the pixels. A test puts
 * steps, output and state on the inherited model by hand, builds a view over it in a short scope
 * and hands it to shoot. No build is run, so a picture depends on what was set before it. The
 * model keeps its values from one picture to the next, and from the light pass to the dark one.
 */
#include "BuildViewFixture.h"

#include "services/build/BuildSession.h"
#include "services/build/PinnedShell.h"
#include "ui/components/ShimmerText.h"
#include "ui/tokens/ColorScheme.h"
#include "views/build/BuildProgressView.h"
#include "views/build/BuildRunnerView.h"
#include "views/build/BuildingView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

using namespace tessary;
using namespace tessary::test;
using Case = BuildState::Case;
using Status = BuildStep::StepStatus::Case;

namespace {

// The path hangs on the executable's folder, not on the working directory. The folder is made here
// because QImage::save does not create missing directories.
QString galleryFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/views/build");
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

// Steps of a Laravel-sized build, the first `done` completed, the next in `current`, the rest pending.
QList<BuildStep> gallerySteps(int done, BuildStep::StepStatus current)
{
    const QStringList names { QStringLiteral("Create Laravel project"), QStringLiteral("Install Composer packages"),
        QStringLiteral("Install npm packages"), QStringLiteral("Write .env"), QStringLiteral("Run migrations"),
        QStringLiteral("Link with Herd") };
    QList<BuildStep> steps;
    for (qsizetype i = 0; i < names.size(); ++i) {
        BuildStep step(names.at(i), QStringLiteral("terminal"), QString(), QStringLiteral("true"));
        step.stepDescription = QStringLiteral("Running ") + names.at(i).toLower();
        if (i < done) {
            step.status = BuildStep::StepStatus(Status::completed);
            // Step 0 takes 1.5 s and step 1 takes 1.5 + 2.25 = 3.75 s, in line with the 1.5s and
            // 3.8s written in galleryOutput.
            step.duration = 1.5 + double(i) * 2.25;
        } else if (i == done) {
            // With `done` at 6 no index gets here, so the whole list is completed and `current`
            // has no effect.
            step.status = current;
        }
        steps.append(step);
    }
    return steps;
}

QString galleryOutput()
{
    return QStringLiteral("▶ Step 1/6: Create Laravel project\n  Command: laravel new site\n"
                          "   INFO  Application ready in [site]. You can start your local development.\n"
                          "✓ Completed in 1.5s\n\n▶ Step 2/6: Install Composer packages\n"
                          "Installing dependencies from lock file (including require-dev)\n"
                          "Package operations: 112 installs, 0 updates, 0 removals\n"
                          "  - Installing doctrine/inflector (2.0.10): Extracting archive\n"
                          "⚠️ composer.lock is out of date\n✓ Completed in 3.8s\n\n"
                          "▶ Step 3/6: Install npm packages\nadded 142 packages in 4s\n");
}

class BuildViewsGallery : public BuildViewTest
{
protected:
    void SetUp() override
    {
        BuildViewTest::SetUp();
        BuildConfiguration configuration = model->configuration();
        configuration.projectName = QStringLiteral("acme-storefront");
        configuration.herdSettings = BuildConfiguration::HerdSettings {};
        // The changes were made on a local copy and count only once they are set back. folder()
        // still ends in /site, as it does not follow the project name.
        model->setConfiguration(configuration);
    }

    void shoot(QWidget &view, const QString &name, ColorScheme scheme)
    {
        view.resize(960, 600);
        view.show();
        // Holds the shimmer at one moment of its animation, so that repeated runs do not catch it
        // at different phases. This comes before the events are processed and the view is grabbed.
        for (ShimmerText *shimmer : view.findChildren<ShimmerText *>())
            shimmer->setClockOverride(0.8);
        QApplication::processEvents();
        const QImage image = view.grab().toImage();
        const QString path = galleryFolder() + QLatin1Char('/') + name
            + (scheme == ColorScheme::dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        ASSERT_TRUE(image.save(path)) << qPrintable(path);
    }

    // The third step failed with npm's error, the build failed or (its shell still there) interrupted.
    void failAtNpm(bool interrupted)
    {
        const QString error = QStringLiteral("npm ERR! code ERESOLVE: could not resolve the dependency tree of vite@5 "
                                             "and laravel-vite-plugin@1 because the peer versions conflict");
        // Two completed steps put the failure at index 2, the npm step, and the build state below
        // names the same index and error. Change one and the other has to follow.
        model->setSteps(gallerySteps(2, BuildStep::StepStatus::failed(error)));
        model->setBuildState(interrupted ? BuildState::interrupted(2, error) : BuildState::failed(2, error));
    }

    void eachScheme(const std::function<void(ColorScheme)> &take)
    {
        for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
            // The scheme is set before `take` builds its views, so they are constructed under it
            // as well as drawn under it.
            setDesktop(scheme);
            take(scheme);
        }
    }
};

} // namespace

TEST_F(BuildViewsGallery, BuildingView)
{
    eachScheme([&](ColorScheme scheme) {
        model->setSteps(gallerySteps(2, BuildStep::StepStatus(Status::running)));
        model->setBuildState(BuildState::building(2, 6));
        model->setElapsedTime(187.9);
        model->setTerminalOutput(galleryOutput());
        {
            // The braces end each view before the model changes for the next picture, so an
            // earlier view is not there to react.
            BuildingView view(
                *model, [] {}, [] {});
            shoot(view, QStringLiteral("building-running"), scheme);
        }
        failAtNpm(false);
        {
            BuildingView view(
                *model, [] {}, [] {});
            shoot(view, QStringLiteral("building-failed"), scheme);
        }
        failAtNpm(true);
        {
            BuildingView view(
                *model, [] {}, [] {});
            shoot(view, QStringLiteral("building-interrupted"), scheme);
        }
        {
            BuildRunnerView view(
                *model, [] {}, [] {});
            shoot(view, QStringLiteral("runner-interrupted-no-session"), scheme);
        }
        // Clears the output, steps and time which the earlier pictures of this pass left on the
        // model.
        model->setTerminalOutput(QString());
        model->setSteps(gallerySteps(0, BuildStep::StepStatus(Status::running)));
        model->setBuildState(BuildState::building(0, 6));
        model->setElapsedTime(0);
        {
            BuildingView view(*model);
            shoot(view, QStringLiteral("building-starting"), scheme);
        }
    });
}

TEST_F(BuildViewsGallery, ResultScreen)
{
    eachScheme([&](ColorScheme scheme) {
        model->setTerminalOutput(galleryOutput());
        model->setSteps(gallerySteps(6, BuildStep::StepStatus()));
        model->setBuildState(BuildState(Case::completed));
        {
            BuildProgressView view(
                *model, nullptr, [] {}, [] {});
            shoot(view, QStringLiteral("result-ready"), scheme);
        }
        failAtNpm(false);
        {
            BuildProgressView view(
                *model, nullptr, [] {}, [] {});
            shoot(view, QStringLiteral("result-failed"), scheme);
        }
        model->setSteps(gallerySteps(3, BuildStep::StepStatus(Status::running)));
        // The index of the running step and the one in the cancelled state are both 3. The path is
        // a mere value here: nothing in this test creates that folder.
        model->setCreatedPaths({ QUrl::fromLocalFile(folder()) });
        model->setBuildState(BuildState::cancelled(3, QStringLiteral("User cancelled")));
        {
            BuildProgressView view(
                *model, nullptr, [] {}, [] {});
            shoot(view, QStringLiteral("result-cancelled"), scheme);
        }
        // Without this the dark pass would take its ready and failed pictures with the created
        // path of the light pass still set.
        model->setCreatedPaths({});
    });
}

TEST_F(BuildViewsGallery, RunnerPane)
{
    PinnedShell shell;
    auto session = std::make_shared<BuildSession>(target(), EnvironmentMap());
    ASSERT_TRUE(session->start().has_value());
    // A successful start does not mean that the shell's output has arrived, so the pictures wait
    // until the buffer has some to show.
    ASSERT_TRUE(waitUntil([&] { return session->rawBuffer().contains("build"); }, 20000));
    model->setBuildSession(session);
    eachScheme([&](ColorScheme scheme) {
        model->setSteps(gallerySteps(2, BuildStep::StepStatus(Status::running)));
        model->setBuildState(BuildState::building(2, 6));
        model->setElapsedTime(65);
        // The light pass ends with the session under user control, so the dark pass has to take
        // that back before its running picture.
        session->setUserControlled(false);
        {
            BuildRunnerView view(
                *model, [] {}, [] {});
            shoot(view, QStringLiteral("runner-running"), scheme);
        }
        failAtNpm(true);
        session->setUserControlled(true);
        {
            BuildRunnerView view(
                *model, [] {}, [] {});
            shoot(view, QStringLiteral("runner-interrupted-taken-over"), scheme);
        }
    });
    // Ended after both passes, since the pictures of either scheme use this one session.
    session->end();
}
