/*
 * Drives git through a project build, from an empty folder to a tagged history and an optional
 * push. The calls build on each other: initializeGitRepository makes the repository,
 * commitBuildStep adds to it, and finishGitHistory closes it. Every git command goes through git()
 * or commitAll() to the one shared runner, which refuses a second command while one is running, so
 * each is awaited before the next. The build state is written ahead of the matching commit so that
 * the commit carries it. Only initialisation returns a failure to its caller.
 */
#include "services/creation/history/BuildGitHistory.h"

#include "core/Log.h"
#include "core/ShellQuote.h"
#include "services/creation/history/GitCommandRunner.h"
#include "services/creation/history/GitHubRepositoryCheck.h"
#include "services/creation/history/GithubService.h"
#include "services/creation/history/RemoteUrlDisplay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("Project Creation");

// The class is no QObject, so this stands in for its tr(). The context "BuildGitHistory" is part
// of the lookup key: changing it would lose the existing translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("BuildGitHistory", text);
}

// The error text of a failed command as one piece of a transcript line.
QString errorText(const GitCommandResult &result)
{
    // A missing error becomes an empty string, which is why some callers put "Unknown error" in
    // its place.
    return result.error.value_or(QString()).trimmed();
}

} // namespace

// The runner and the GitHub service are held by reference, so both must outlive this object and
// any of its tasks still in progress.
BuildGitHistory::BuildGitHistory(
    Inputs inputs, OutputSink appendOutput, GitCommandRunner &runner, GithubService &github)
    : m_inputs(std::move(inputs))
    , m_appendOutput(std::move(appendOutput))
    , m_runner(runner)
    , m_github(github)
{ }

bool BuildGitHistory::shouldInitializeGit(
    ProjectSource source, bool initializeRepository, bool sshCopyInitGitRepo, bool keepsLinkedRepo)
{
    // There is no default case, so a compiler can point out a new ProjectSource that is not
    // handled here. For copyFromServer with sshCopyInitGitRepo on, the answer is true, but false
    // once keepsLinkedRepo is on too.
    switch (source) {
    case ProjectSource::stack:
        return initializeRepository;
    case ProjectSource::copyFromServer:
        // A separate theme or plugin repository takes the fresh history instead.
        return sshCopyInitGitRepo && !keepsLinkedRepo;
    case ProjectSource::clone:
    case ProjectSource::importFolder:
        return false;
    }
    // Reached only by a value outside the listed enumerators.
    return false;
}

QString BuildGitHistory::projectFolder() const
{
    // Worked out from the inputs on each call, so every command and file of a build lands in the
    // same folder as long as the inputs stay unchanged.
    return m_inputs.configuration.projectFolderPath();
}

QString BuildGitHistory::trimmedRemoteUrl() const
{
    return m_inputs.configuration.gitSettings.remoteUrl.trimmed();
}

QCoro::Task<BuildGitHistory::Initialization> BuildGitHistory::initializeGitRepository()
{
    Initialization result;
    const QString folder = projectFolder();
    const QFileInfo folderInfo(folder);
    // exists() follows links and reports false for a dangling one. The symlink test keeps such a
    // link from being taken for a missing folder.
    if (!folderInfo.exists() && !folderInfo.isSymLink()) {
        std::error_code error;
        // The error_code overload reports a failure instead of throwing, and missing parent
        // folders are made as well.
        std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
        if (error) {
            const QString message
                = tr("Failed to create project directory: ") + QString::fromLocal8Bit(error.message().c_str());
            m_appendOutput(QStringLiteral("❌ ") + message + QLatin1Char('\n'));
            result.failureMessage = message;
            co_return result;
        }
        // Set only when the folder was made here, so a folder that was there before is never
        // offered for cleanup. It is set before git runs, so a result with a failed "git init"
        // still carries it.
        result.createdFolder = folder;
    }

    m_appendOutput(QStringLiteral("📦 Initializing Git repository...\n"));
    const QString branch = m_inputs.configuration.gitSettings.initialBranch;
    // The branch name is checked by git itself before it names anything.
    const QStringList checkBranch = { QStringLiteral("check-ref-format"), QStringLiteral("--branch"), branch };
    // One variable holds the outcome of both commands: a refused branch name skips "git init" and
    // ends in the same failure report below.
    GitCommandResult init = co_await git(checkBranch, GitCommandRunner::localTimeout);
    if (init.success) {
        // Option and branch form a single argument, so the name can only be read as the option's
        // value.
        const QStringList initialise = { QStringLiteral("init"), QStringLiteral("--initial-branch=") + branch };
        init = co_await git(initialise, GitCommandRunner::localTimeout);
    }
    if (!init.success) {
        const QString reason = errorText(init);
        const QString message = tr("Failed to initialize Git: ") + (reason.isEmpty() ? tr("Unknown error") : reason);
        m_appendOutput(QStringLiteral("❌ ") + message + QLatin1Char('\n'));
        result.failureMessage = message;
        co_return result;
    }

    // Both files have to be in place before the first commit, which stages whatever the folder
    // holds. Files already brought along by the project are kept.
    writeIfAbsent(QStringLiteral(".gitignore"), gitignoreText());
    writeIfAbsent(QStringLiteral("README.md"),
        readmeText(m_inputs.configuration.projectName, m_inputs.configuration.stackProfile));
    // -1 says that no step is recorded yet, although step 0 has already succeeded. The
    // commitBuildStep call for index 0 raises it to 0.
    writeBuildState(-1, BuildStateFile::Status::started);

    const QString remote = trimmedRemoteUrl();
    if (!remote.isEmpty()) {
        // This is a plain substring test; ensureGitHubRepository does the real parsing. It returns
        // nothing, so the remote is added below whatever came of the lookup.
        if (remote.contains(GithubService::webHost) && m_inputs.configuration.gitSettings.createRepoIfNeeded) {
            const bool repoIsPrivate = m_inputs.configuration.gitSettings.repoIsPrivate;
            co_await ensureGitHubRepository(remote, repoIsPrivate, m_github, m_appendOutput);
        }
        // The transcript and the log get the display form, while the remote as configured goes to
        // git.
        const QString shown = remoteUrlForDisplay(remote);
        m_appendOutput(QStringLiteral("🔗 Adding remote origin: ") + shown + QLatin1Char('\n'));
        // The "--" ends the options, so a remote that starts with a dash is still taken as a plain
        // argument.
        const QStringList addRemote = { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("--"),
            QStringLiteral("origin"), remote };
        // Failure here, for example because an origin already exists, leaves the repository
        // usable, so the first commit still follows.
        const GitCommandResult added = co_await git(addRemote, GitCommandRunner::localTimeout);
        if (added.success) {
            m_appendOutput(QStringLiteral("✓ Remote origin configured\n"));
            Log::info(kCategory, QStringLiteral("Git remote configured: ") + shown);
        } else {
            m_appendOutput(QStringLiteral("⚠️ Could not add remote: ") + errorText(added) + QLatin1Char('\n'));
        }
    }

    const QString message = QStringLiteral("🚧 Build started");
    const GitCommandResult committed = co_await commitAll(message);
    if (committed.success) {
        m_appendOutput(QStringLiteral("✓ Git repository initialized\n\n"));
        Log::info(kCategory, QStringLiteral("Git repository initialized for ") + m_inputs.configuration.projectName);
    } else {
        m_appendOutput(QStringLiteral("⚠️ Git init commit failed: ") + errorText(committed) + QLatin1Char('\n'));
    }
    // failureMessage is still empty here, so succeeded() is true even when the remote or the first
    // commit failed.
    co_return result;
}

// The index is zero-based but people see it one-based: index 2 is stored as lastCompletedStep 2,
// while the commit reads "✓ Step 3: " and the tag is "build-step-3". The name is taken by value
// because the task outlives the call that started it.
QCoro::Task<void> BuildGitHistory::commitBuildStep(int index, QString stepName)
{
    writeBuildState(index, BuildStateFile::Status::inProgress);
    const QString message = QStringLiteral("✓ Step ") + QString::number(index + 1) + QStringLiteral(": ") + stepName;
    const GitCommandResult committed = co_await commitAll(message);
    // Without a new commit the tag would land on the previous step's commit, so it is left out.
    if (!committed.success)
        co_return;
    // With -f, an existing tag of the same name moves to the new commit instead of making the
    // command fail.
    const QStringList tag
        = { QStringLiteral("tag"), QStringLiteral("-f"), QStringLiteral("build-step-") + QString::number(index + 1) };
    co_await git(tag, GitCommandRunner::localTimeout);
    Log::info(kCategory, QStringLiteral("Committed: ") + message);
}

QCoro::Task<void> BuildGitHistory::finishGitHistory()
{
    // Zero-based again: with 5 steps the last one is 4. The file is removed before the commit, so
    // this state remains on disk only if the removal fails.
    writeBuildState(m_inputs.totalSteps - 1, BuildStateFile::Status::completed);
    // A finished project keeps no state file; the closing commit records its removal.
    BuildStateFile::remove(projectFolder());
    const QString message = QStringLiteral("🎉 Build complete");
    const GitCommandResult committed = co_await commitAll(message);
    if (committed.success) {
        const QStringList tag = { QStringLiteral("tag"), QStringLiteral("-f"), QStringLiteral("build-complete") };
        co_await git(tag, GitCommandRunner::localTimeout);
        Log::success(kCategory, QStringLiteral("Build complete commit created"));
    }
    // This does not depend on the closing commit: if that failed, the commits made earlier are
    // still pushed.
    if (!trimmedRemoteUrl().isEmpty() && m_inputs.configuration.gitSettings.pushAfterCreate)
        co_await pushToRemote();
}

QCoro::Task<void> BuildGitHistory::pushToRemote()
{
    const QString branch = m_inputs.configuration.gitSettings.initialBranch;
    m_appendOutput(QStringLiteral("\n📤 Pushing to remote origin...\n"));
    // The branch is a bare argument in the push below, so a name git would not accept, such as one
    // starting with a dash, has to be stopped here.
    const QStringList checkBranch = { QStringLiteral("check-ref-format"), QStringLiteral("--branch"), branch };
    GitCommandResult pushed = co_await git(checkBranch, GitCommandRunner::localTimeout);
    if (pushed.success) {
        const QStringList push = { QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("origin"), branch };
        // A push moves data over the network and gets 600 instead of the 120 allowed for local
        // commands.
        pushed = co_await git(push, GitCommandRunner::transferTimeout);
    }
    if (pushed.success) {
        m_appendOutput(QStringLiteral("✓ Pushed to remote successfully\n"));
        Log::success(kCategory, QStringLiteral("Pushed to remote origin"));
        co_return;
    }

    // Git may repeat the remote's address in its error text. It is swapped for the display form
    // before the reason reaches the transcript or the log.
    QString reason = errorText(pushed);
    const QString remote = trimmedRemoteUrl();
    if (!remote.isEmpty())
        reason.replace(remote, remoteUrlForDisplay(remote));
    if (reason.isEmpty())
        reason = tr("Unknown error");
    m_appendOutput(QStringLiteral("⚠️ Push failed: ") + reason + QLatin1Char('\n'));
    // The match relies on git's English wording: "! [rejected] main -> main (fetch first)" gets
    // the advice on diverged history. Any other text falls through to the general hint.
    const QString lower = reason.toLower();
    if (lower.contains(QStringLiteral("rejected")) || lower.contains(QStringLiteral("non-fast-forward"))
        || lower.contains(QStringLiteral("fetch first"))) {
        // The folder is quoted because the user is meant to paste this line into a shell. Nothing
        // here runs the suggested commands.
        const QString cd = QStringLiteral("     cd ") + shellQuote(projectFolder()) + QStringLiteral(" && ");
        m_appendOutput(QStringLiteral("   The remote '") + branch
            + QStringLiteral("' branch already has commits (likely from a previous attempt).\n"));
        m_appendOutput(QStringLiteral("   To overwrite the remote with your local project, run:\n"));
        m_appendOutput(cd + QStringLiteral("git push -u origin ") + branch + QStringLiteral(" --force\n"));
        m_appendOutput(QStringLiteral("   Or keep remote history and rebase your local work:\n"));
        m_appendOutput(cd + QStringLiteral("git pull --rebase origin ") + branch
            + QStringLiteral(" && git push -u origin ") + branch + QLatin1Char('\n'));
    } else {
        m_appendOutput(
            QStringLiteral("   You can push manually later with: git push -u origin ") + branch + QLatin1Char('\n'));
    }
    Log::warning(kCategory, QStringLiteral("Push to remote failed: ") + reason);
}

// Each call fills a fresh record from the inputs and overwrites the file, so nothing carries over
// from an earlier state. It must run before the commit that should contain it.
void BuildGitHistory::writeBuildState(int lastCompletedStep, BuildStateFile::Status status)
{
    BuildStateFile state;
    state.projectName = m_inputs.configuration.projectName;
    state.stackId = m_inputs.stackId;
    state.stackName = m_inputs.stackName;
    state.totalSteps = m_inputs.totalSteps;
    state.lastCompletedStep = lastCompletedStep;
    state.status = status;
    state.timestamp = QDateTime::currentDateTimeUtc();
    // The failure is reported but not returned, so the commit that follows goes ahead with
    // whatever file is there.
    const std::expected<void, QString> written = state.write(projectFolder());
    if (!written)
        m_appendOutput(QStringLiteral("⚠️ Could not save build state: ") + written.error() + QLatin1Char('\n'));
}

QString BuildGitHistory::readmeText(const QString &projectName, StackProfile profile)
{
    // Each empty string becomes a blank line. The join puts breaks only between entries, so the
    // text ends without one.
    const QStringList lines = {
        QStringLiteral("# ") + projectName,
        QString(),
        QStringLiteral("A ") + rawValue(profile) + QStringLiteral(" project."),
        QString(),
        QStringLiteral("## Getting Started"),
        QString(),
        QStringLiteral("This project was created with [Tessary](") + projectPageUrl + QStringLiteral(")."),
        QString(),
        QStringLiteral("## Development"),
        QString(),
        QStringLiteral("```bash"),
        QStringLiteral("# Install dependencies"),
        QStringLiteral("# Add your setup commands here"),
        QStringLiteral("```"),
        QString(),
        QStringLiteral("## License"),
        QString(),
        QStringLiteral("All rights reserved."),
    };
    return lines.join(QLatin1Char('\n'));
}

QString BuildGitHistory::gitignoreText()
{
    // The build-state file must not match any pattern here, or "git add -A" would skip it and the
    // step commits would no longer record progress.
    return QStringLiteral("# Tessary Build\n.DS_Store\n*.log\n");
}

QCoro::Task<GitCommandResult> BuildGitHistory::git(QStringList arguments, double timeout)
{
    const QString folder = projectFolder();
    co_return co_await m_runner.run(std::move(arguments), folder, timeout);
}

// With --allow-empty a step that changed no files still gets its commit, and so its own tag.
QCoro::Task<GitCommandResult> BuildGitHistory::commitAll(QString message)
{
    // Staging is not judged: the commit that follows decides.
    const QStringList stage = { QStringLiteral("add"), QStringLiteral("-A") };
    co_await git(stage, GitCommandRunner::localTimeout);
    // The message travels as a file, so nothing in a step's name can act as an option.
    const QStringList commit = { QStringLiteral("commit"), QStringLiteral("-F"), GitCommandRunner::inputPlaceholder,
        QStringLiteral("--allow-empty") };
    const QString folder = projectFolder();
    // Passing an input is what makes the runner write the file and put its path in place of the
    // placeholder.
    const std::optional<QString> input = message;
    const double timeout = GitCommandRunner::localTimeout;
    co_return co_await m_runner.run(commit, folder, timeout, input);
}

// An existing file wins over the template. A new one goes through QSaveFile, which puts it in
// place on commit(), so a failed write leaves no half-written file behind.
void BuildGitHistory::writeIfAbsent(const QString &fileName, const QString &text)
{
    const QString path = QDir(projectFolder()).filePath(fileName);
    const QFileInfo info(path);
    // A dangling link counts as present too, so nothing is written through it.
    if (info.exists() || info.isSymLink())
        return;
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The chain stops at the first failing step, and a short write counts as a failure. The build
    // goes on without the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        m_appendOutput(QStringLiteral("⚠️ Could not create ") + fileName + QStringLiteral(": ") + file.errorString()
            + QLatin1Char('\n'));
}

} // namespace tessary
