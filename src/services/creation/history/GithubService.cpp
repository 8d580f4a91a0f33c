#include "services/creation/history/GithubService.h"

#include "core/SharedInstance.h"
#include "platform/UserDefaults.h"
#include "services/secrets/KeychainService.h"
#include "services/shell/PermissionsService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

namespace tessary {

namespace {

std::optional<QString> optionalString(const QJsonObject &object, const QString &key, bool &valid)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        valid = false;
    return value.toString();
}

QString requiredString(const QJsonObject &object, const QString &key, bool &valid)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        valid = false;
    return value.toString();
}

qint64 requiredInteger(const QJsonObject &object, const QString &key, bool &valid)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        valid = false;
    return value.toInteger();
}

// A path component as GitHub's API takes it: never one that could climb out of the request's path.
bool isUsableComponent(const QString &component)
{
    return !component.isEmpty() && component != QStringLiteral(".") && component != QStringLiteral("..")
        && !component.contains(QLatin1Char('/'));
}

QString encoded(const QString &component)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(component));
}

GithubFailure github(GithubError::Case kind)
{
    return GithubFailure::github(GithubError::of(kind));
}

} // namespace

struct GithubService::Answer
{
    int status = 0;
    QByteArray body;
};

std::optional<GithubService::GitHubUser> GithubService::GitHubUser::fromJson(const QJsonObject &object)
{
    bool valid = true;
    GitHubUser user;
    user.login = requiredString(object, QStringLiteral("login"), valid);
    user.id = requiredInteger(object, QStringLiteral("id"), valid);
    user.name = optionalString(object, QStringLiteral("name"), valid);
    user.email = optionalString(object, QStringLiteral("email"), valid);
    user.avatarUrl = optionalString(object, QStringLiteral("avatar_url"), valid);
    if (!valid)
        return std::nullopt;
    return user;
}

std::optional<GithubService::Repository> GithubService::Repository::fromJson(const QJsonObject &object)
{
    bool valid = true;
    Repository repository;
    repository.id = requiredInteger(object, QStringLiteral("id"), valid);
    repository.name = requiredString(object, QStringLiteral("name"), valid);
    repository.fullName = requiredString(object, QStringLiteral("full_name"), valid);
    repository.cloneUrl = requiredString(object, QStringLiteral("clone_url"), valid);
    repository.htmlUrl = requiredString(object, QStringLiteral("html_url"), valid);
    repository.description = optionalString(object, QStringLiteral("description"), valid);
    const QJsonValue isPrivate = object.value(QStringLiteral("private"));
    if (!isPrivate.isBool())
        valid = false;
    repository.isPrivate = isPrivate.toBool();
    if (!valid)
        return std::nullopt;
    return repository;
}

QUrl GithubService::defaultApiBase()
{
    return QUrl(QStringLiteral("https://api.github.com"));
}

GithubService &GithubService::shared()
{
    return SharedInstance<GithubService>::get();
}

GithubService::GithubService(KeychainService &keychain, UserDefaults &defaults, QUrl apiBase, QObject *parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_defaults(defaults)
    , m_apiBase(std::move(apiBase))
    , m_network(new QNetworkAccessManager(this))
{ }

GithubService::~GithubService() = default;

std::optional<GithubService::RemoteName> GithubService::parseGitHubRemote(const QString &remoteUrl)
{
    const QString sshPrefix = QStringLiteral("git@") + webHost + QLatin1Char(':');
    auto fromPieces = [](const QStringList &pieces) -> std::optional<RemoteName> {
        if (pieces.size() < 2)
            return std::nullopt;
        QString name = pieces.at(1);
        if (name.endsWith(QStringLiteral(".git")))
            name.chop(4);
        if (name.isEmpty())
            return std::nullopt;
        return RemoteName { pieces.at(0), name };
    };
    if (remoteUrl.startsWith(sshPrefix))
        return fromPieces(remoteUrl.mid(sshPrefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts));

    const QUrl url(remoteUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (url.host() != webHost && url.host() != QStringLiteral("www.") + webHost)
        return std::nullopt;
    return fromPieces(url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

std::optional<GithubError> GithubService::checkAccess() const
{
    if (!PermissionsService::isNetworkAccessEnabled())
        return GithubError::of(GithubError::Case::networkAccessDisabled);
    if (m_defaults.storedBool(integrationSettingKey) == false)
        return GithubError::of(GithubError::Case::integrationDisabled);
    return std::nullopt;
}

QCoro::Task<std::expected<GithubService::GitHubUser, GithubFailure>> GithubService::fetchAuthenticatedUser()
{
    if (const std::optional<GithubError> refusal = checkAccess())
        co_return std::unexpected(GithubFailure::github(*refusal));
    const QByteArray verb = "GET";
    const QString path = QStringLiteral("/user");
    const std::optional<QJsonObject> noBody;
    const std::expected<Answer, GithubFailure> answer = co_await send(verb, path, noBody);
    if (!answer)
        co_return std::unexpected(answer.error());
    if (answer->status != 200)
        co_return std::unexpected(
            GithubFailure::github(GithubError::apiError(answer->status, extractErrorMessage(answer->body))));
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    const std::optional<GitHubUser> user = GitHubUser::fromJson(document.object());
    if (!document.isObject() || !user)
        co_return std::unexpected(
            GithubFailure::other(tr("GitHub's answer about the signed-in user could not be read.")));
    co_return *user;
}

QCoro::Task<std::expected<bool, GithubFailure>> GithubService::fetchRepository(QString owner, QString name)
{
    // No such repository can exist; nothing is sent.
    if (!isUsableComponent(owner) || !isUsableComponent(name))
        co_return false;
    const QString path = QStringLiteral("/repos/") + encoded(owner) + QLatin1Char('/') + encoded(name);
    const QByteArray verb = "GET";
    const std::optional<QJsonObject> noBody;
    const std::expected<Answer, GithubFailure> answer = co_await send(verb, path, noBody);
    if (!answer)
        co_return std::unexpected(answer.error());
    co_return answer->status == 200;
}

QCoro::Task<std::expected<GithubService::Repository, GithubFailure>> GithubService::createRepository(
    QString name, QString description, bool isPrivate, bool autoInit)
{
    QJsonObject body {
        { QStringLiteral("name"), name },
        { QStringLiteral("private"), isPrivate },
        { QStringLiteral("auto_init"), autoInit },
    };
    if (!description.isEmpty())
        body.insert(QStringLiteral("description"), description);
    const QByteArray verb = "POST";
    const QString path = QStringLiteral("/user/repos");
    const std::optional<QJsonObject> payload = body;
    const std::expected<Answer, GithubFailure> answer = co_await send(verb, path, payload);
    if (!answer)
        co_return std::unexpected(answer.error());
    switch (answer->status) {
    case 201:
        break;
    case 401:
        co_return std::unexpected(github(GithubError::Case::notAuthenticated));
    case 403:
        co_return std::unexpected(github(GithubError::Case::insufficientPermissions));
    case 422:
        co_return std::unexpected(github(GithubError::Case::repositoryAlreadyExists));
    default:
        co_return std::unexpected(github(GithubError::Case::requestFailed));
    }
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    const std::optional<Repository> repository = Repository::fromJson(document.object());
    if (!document.isObject() || !repository)
        co_return std::unexpected(
            GithubFailure::other(tr("GitHub's answer about the new repository could not be read.")));
    co_return *repository;
}

std::optional<QString> GithubService::extractErrorMessage(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue message = document.object().value(QStringLiteral("message"));
    if (!message.isString() || message.toString().isEmpty())
        return std::nullopt;
    return message.toString();
}

QCoro::Task<std::expected<GithubService::Answer, GithubFailure>> GithubService::send(
    QByteArray verb, QString path, std::optional<QJsonObject> body)
{
    // The secret store answers synchronously; not on the GUI thread.
    KeychainService *keychain = &m_keychain;
    QFuture<std::optional<QString>> reading = QtConcurrent::run([keychain] { return keychain->getGitHubToken(); });
    const std::optional<QString> token = co_await reading;
    if (!token || token->isEmpty())
        co_return std::unexpected(github(GithubError::Case::notAuthenticated));

    QUrl url = m_apiBase;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path, QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setTransferTimeout(requestTimeoutMs);
    // Redirects stay on the API's own host, so the token is never carried anywhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("Accept", "application/vnd.github+json");
    QByteArray payload;
    if (body) {
        request.setRawHeader("Content-Type", "application/json");
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }

    QNetworkReply *reply
        = body ? m_network->sendCustomRequest(request, verb, payload) : m_network->sendCustomRequest(request, verb);
    co_await reply;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            co_return std::unexpected(GithubFailure::other(reply->errorString()));
        co_return std::unexpected(github(GithubError::Case::requestFailed));
    }
    co_return Answer { status.toInt(), reply->readAll() };
}

} // namespace tessary
