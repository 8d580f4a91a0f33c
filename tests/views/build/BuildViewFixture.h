/*
 * Gives the build view tests a view model to show and a way to drive a real run. SetUp makes a
 * temporary folder and a model configured for it; a test then puts steps on the model and either
 * sets a state by hand or calls startRun, which returns while the build goes on. From there
 * reaches and runEnded poll shared state, and TearDown cancels what is still building before the
 * folder goes.
 */
#pragma once

#include "core/FireAndForget.h"
#include "services/creation/CreationJob.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/lifecycle/RunningOperations.h"

#include "TestSupport.h"
#include "ui/UiTestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace tessary::test {

// A creation whose project "site" is built by small local steps (git init, write a file) in a
// temporary folder, through the command executor.
class BuildViewTest : public UiTest
{
protected:
    QTemporaryDir root;
    std::shared_ptr<ProjectCreationViewModel> model;

    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(target()));
        BuildConfiguration configuration;
        configuration.projectName = QStringLiteral("site");
        configuration.targetDirectory = QUrl::fromLocalFile(target());
        configuration.gitSettings.initializeRepository = false;
        configuration.herdSettings = std::nullopt;
        model = ProjectCreationViewModel::create(configuration);
    }

    void TearDown() override
    {
        // The model is null when an assertion in SetUp failed, since GoogleTest still runs
        // TearDown then.
        if (model && model->buildState().which() == BuildState::Case::building)
            await(model->cancelBuild(false));
        waitUntil([] { return RunningOperations::shared().operations().isEmpty(); }, 20000);
        UiTest::TearDown();
    }

    QString target() const { return root.filePath(QStringLiteral("projects")); }
    QString folder() const { return target() + QStringLiteral("/site"); }

    BuildStep step(const QString &name, const QString &command, bool inProjectFolder = true) const
    {
        BuildStep made(name, QStringLiteral("terminal"), QString(), command, inProjectFolder ? folder() : target());
        made.stepDescription = name + QStringLiteral(" now");
        return made;
    }

    BuildStep createStep() const
    {
        // Runs in target(), because folder() does not exist until this command has made it.
        return step(QStringLiteral("Create project"),
            QStringLiteral("mkdir -p site && cd site && git init -q && echo '<h1>site</h1>' > index.html"), false);
    }

    BuildStep writeStep() const
    {
        // The doubled backslashes leave the escapes for the shell's printf, which writes two short
        // lines, 8 bytes in all.
        return step(
            QStringLiteral("Write notes"), QStringLiteral("printf 'one\\ntwo\\n' > notes.txt && echo wrote notes"));
    }

    // What starting the build does before the run: a job and the clock; the run goes on by itself.
    void startRun(int fromStep = 0)
    {
        const CreationJob job = CreationJob::make();
        // The model gets the same job whose stop token goes to the run, so both refer to one
        // cancellation.
        model->setBuildTask(job);
        model->startElapsedTimer();
        fireAndForget(model->runBuild(fromStep, job.stopToken()));
    }

    bool reaches(BuildState::Case which, int timeout = 20000)
    {
        return waitUntil([&] { return model->buildState().which() == which; }, timeout);
    }

    bool runEnded() const { return RunningOperations::shared().operations().isEmpty(); }
};

} // namespace tessary::test
