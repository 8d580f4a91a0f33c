#include "services/creation/history/GithubError.h"

#include <QCoreApplication>

namespace tessary {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("GithubError", text);
}

QString apiErrorText(qint64 status, const std::optional<QString> &message)
{
    if (status == 404)
        return tr("Not found (404). A fine-grained token needs at least read access to your account.");
    if (status == 403) {
        if (message && message->contains(QStringLiteral("rate limit"), Qt::CaseInsensitive))
            return tr("GitHub rate limit reached. Try again shortly.");
        if (message)
            return tr("GitHub denied the request (403): ") + *message;
        return tr("GitHub denied the request (403). The token may need SSO authorization or more scopes.");
    }
    if (status == 401)
        return tr("Token rejected (401). Check it wasn't truncated, revoked, or expired.");
    if (message)
        return tr("GitHub error ") + QString::number(status) + QStringLiteral(": ") + *message;
    return tr("GitHub error ") + QString::number(status) + QLatin1Char('.');
}

} // namespace

QString GithubError::message() const
{
    switch (m_case) {
    case Case::apiError:
        return apiErrorText(m_statusCode, m_message);
    case Case::notAuthenticated:
        return tr("Not authenticated with GitHub. Please add your GitHub token in Settings.");
    case Case::requestFailed:
        return tr("GitHub API request failed. Please try again.");
    case Case::repositoryNotFound:
        return tr("Repository not found or you don't have access to it.");
    case Case::insufficientPermissions:
        return tr("Insufficient permissions. Your token needs 'repo' scope to access Actions variables and secrets.");
    case Case::repositoryAlreadyExists:
        return tr("A repository with this name already exists.");
    case Case::cannotCreateInOtherAccount:
        return tr("Cannot create a repository in another user's account. The repository must already exist.");
    case Case::networkAccessDisabled:
        return tr("Network access is turned off. Enable it in Settings → Permissions to reach GitHub.");
    case Case::integrationDisabled:
        return tr("GitHub Integration is turned off. Enable it in Settings → Integrations.");
    }
    return {};
}

} // namespace tessary
