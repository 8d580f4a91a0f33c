#pragma once

#include "models/BuildConfiguration.h"
#include "models/ProjectSource.h"
#include "models/StackProfile.h"
#include "services/creation/history/BuildStateFile.h"
#include "services/creation/history/GitCommandResult.h"
#include "services/creation/history/OutputSink.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

class GitCommandRunner;
class GithubService;

// The git history a build writes into its project folder: a repository as soon as the first step has
// succeeded ("🚧 Build started"), a commit and tag after every successful step ("✓ Step <n>: <name>",
// "build-step-<n>"), and after the last step "🎉 Build complete" with "build-complete" and, when asked,
// a push of the initial branch. Before the remote is added the GitHub repository behind it can be
// looked up and created. The build-state file travels with the history.
//
// Only two problems fail the build, both while initialising (the project folder cannot be made, "git
// init" fails); everything else is a "⚠️ " line in the transcript and the build goes on. Git's own
// output never reaches the transcript. One object serves one build run; GUI thread only, every command
// awaited before the next.
class BuildGitHistory
{
public:
    struct Inputs
    {
        // projectName, targetDirectory, stackProfile and gitSettings are read.
        BuildConfiguration configuration;
        // The selected stack, for the build-state file; none for a blank project.
        std::optional<QUuid> stackId;
        QString stackName;
        // The number of build steps.
        int totalSteps = 0;
    };

    // What initialisation did. The caller records `createdFolder` among the paths a cancel with
    // cleanup removes, and on `failureMessage` sets the build failed at step 0 with it and ends it.
    struct Initialization
    {
        std::optional<QString> createdFolder;
        std::optional<QString> failureMessage;
        bool succeeded() const { return !failureMessage; }
    };

    // `github` is asked only for a GitHub remote with createRepoIfNeeded on.
    BuildGitHistory(Inputs inputs, OutputSink appendOutput, GitCommandRunner &runner, GithubService &github);

    // Whether this build keeps a history: a stack build when asked; a server copy with a fresh
    // repository unless that repository is a separate theme or plugin repository; nothing else.
    static bool shouldInitializeGit(
        ProjectSource source, bool initializeRepository, bool sshCopyInitGitRepo, bool keepsLinkedRepo);

    // Called once, after step 0 succeeded.
    QCoro::Task<Initialization> initializeGitRepository();
    // After each successful step (zero-based index), step 0 included.
    QCoro::Task<void> commitBuildStep(int index, QString stepName);
    // Once, after the last step and the version pinning.
    QCoro::Task<void> finishGitHistory();
    // Only finishGitHistory calls this in a build.
    QCoro::Task<void> pushToRemote();

    // Rewrites the build-state file; a failed write is a "⚠️ " line.
    void writeBuildState(int lastCompletedStep, BuildStateFile::Status status);

    // The project folder: the target folder joined with the project name.
    QString projectFolder() const;
    // The git settings' remote with surrounding blanks and line breaks removed.
    QString trimmedRemoteUrl() const;

    // The README and .gitignore written into a new repository that has none.
    static QString readmeText(const QString &projectName, StackProfile profile);
    static QString gitignoreText();
    // The address of the product's page in the README.
    static inline const QString projectPageUrl = QStringLiteral("https://github.com/veldmark/tessary");

    const Inputs &inputs() const { return m_inputs; }

private:
    QCoro::Task<GitCommandResult> git(QStringList arguments, double timeout);
    // Stages everything, then commits with the message, empty or not.
    QCoro::Task<GitCommandResult> commitAll(QString message);
    void writeIfAbsent(const QString &fileName, const QString &text);

    Inputs m_inputs;
    OutputSink m_appendOutput;
    GitCommandRunner &m_runner;
    GithubService &m_github;
};

} // namespace tessary
