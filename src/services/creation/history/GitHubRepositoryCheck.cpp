/*
 * Looks up the repository behind a GitHub remote and creates it when it is missing from the
 * signed-in user's own account. The checks run from cheap to costly: the address is parsed, then
 * access and token are tested locally, and only then is GitHub asked for the user and the
 * repository. Each step that fails writes to the transcript and ends the task, so creation is
 * reached only when all of them have passed. Nothing is returned to the caller.
 */
#include "services/creation/history/GitHubRepositoryCheck.h"

#include "core/Log.h"
#include "services/creation/history/GithubService.h"
#include "services/secrets/KeychainService.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessary {

namespace {

const QString kCategory = QStringLiteral("Project Creation");

// The one line that reports why the check ended early.
QString failureLine(const GithubFailure &failure, const QString &owner)
{
    // A failure without a GitHub error inside is reported with its own message. The owner is used
    // only for the case of another account.
    const std::optional<GithubError> &error = failure.githubError();
    if (!error)
        return QStringLiteral("⚠️ Could not check/create GitHub repo: ") + failure.message() + QLatin1Char('\n');
    switch (error->kind()) {
    case GithubError::Case::notAuthenticated:
        return QStringLiteral("⚠️ GitHub not authenticated\n");
    case GithubError::Case::insufficientPermissions:
        return QStringLiteral("⚠️ GitHub token lacks permission to create repos\n");
    case GithubError::Case::cannotCreateInOtherAccount:
        return QStringLiteral("⚠️ Cannot create repo in ") + owner
            + QStringLiteral("'s account - repo must already exist\n");
    // Every other kind is reported with its own message, so a new kind needs no change here to be
    // shown.
    default:
        return QStringLiteral("⚠️ GitHub error: ") + error->message() + QLatin1Char('\n');
    }
}

} // namespace

QCoro::Task<void> ensureGitHubRepository(
    QString remoteUrl, bool repoIsPrivate, GithubService &github, OutputSink appendOutput)
{
    const std::optional<GithubService::RemoteName> remote = GithubService::parseGitHubRemote(remoteUrl);
    if (!remote) {
        appendOutput(QStringLiteral("⚠️ Could not parse GitHub URL\n"));
        co_return;
    }

    // checkAccess() returns a value when something stands in the way, so an empty result means
    // going on.
    bool authenticated = !github.checkAccess().has_value();
    if (authenticated) {
        KeychainService *keychain = &github.keychainService();
        // The keychain is read on a worker thread so that a slow answer does not block this one.
        // Only the yes or no leaves the lambda; the token stays inside it.
        QFuture<bool> reading = QtConcurrent::run([keychain] {
            const std::optional<QString> token = keychain->getGitHubToken();
            return token && !token->isEmpty();
        });
        authenticated = co_await reading;
    }
    if (!authenticated) {
        appendOutput(QStringLiteral("⚠️ GitHub not authenticated - cannot create repo automatically\n"));
        appendOutput(QStringLiteral("   Add your GitHub token in Settings to enable auto-creation\n"));
        co_return;
    }

    appendOutput(QStringLiteral("🔍 Checking if GitHub repository exists...\n"));
    // The login is needed further down, to compare with the owner named in the remote.
    const std::expected<GithubService::GitHubUser, GithubFailure> user = co_await github.fetchAuthenticatedUser();
    if (!user) {
        appendOutput(failureLine(user.error(), remote->owner));
        co_return;
    }

    const QString owner = remote->owner;
    const QString name = remote->name;
    // There are three outcomes: an error ends the check, true means there is nothing to do, and
    // false leads on to creation. A failed lookup is therefore never taken for a missing
    // repository.
    const std::expected<bool, GithubFailure> exists = co_await github.fetchRepository(owner, name);
    if (!exists) {
        appendOutput(failureLine(exists.error(), owner));
        co_return;
    }
    if (*exists) {
        appendOutput(QStringLiteral("✓ Repository already exists on GitHub\n"));
        co_return;
    }

    // Only the signed-in user's own account gets a repository made for it.
    if (owner.toLower() != user->login.toLower()) {
        // No request is made for this refusal. The error is built here so that the wording comes
        // from failureLine, as for the others.
        const GithubFailure refusal
            = GithubFailure::github(GithubError::of(GithubError::Case::cannotCreateInOtherAccount));
        appendOutput(failureLine(refusal, owner));
        co_return;
    }

    const QString description = QStringLiteral("Created with Tessary");
    const std::expected<GithubService::Repository, GithubFailure> created
        = co_await github.createRepository(name, description, repoIsPrivate, false);
    if (!created) {
        appendOutput(failureLine(created.error(), owner));
        co_return;
    }
    appendOutput(QStringLiteral("✓ Created GitHub repository: ") + created->htmlUrl + QLatin1Char('\n'));
    Log::success(kCategory, QStringLiteral("Created GitHub repository: ") + created->fullName);
}

} // namespace tessary
