#pragma once

#include "services/creation/history/GithubError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <expected>
#include <optional>

class QNetworkAccessManager;

namespace tessary {

class KeychainService;
class UserDefaults;

// The GitHub REST client: the signed-in user, whether a repository exists, and creating one in the
// user's own account. Every request carries the token from the secret store, read afresh each time;
// nothing is cached. GUI thread only.
class GithubService : public QObject
{
    Q_OBJECT

public:
    struct GitHubUser
    {
        QString login;
        qint64 id = 0;
        std::optional<QString> name;
        std::optional<QString> email;
        std::optional<QString> avatarUrl;

        static std::optional<GitHubUser> fromJson(const QJsonObject &object);
        bool operator==(const GitHubUser &) const = default;
    };

    struct Repository
    {
        qint64 id = 0;
        QString name;
        QString fullName;
        QString cloneUrl;
        QString htmlUrl;
        std::optional<QString> description;
        bool isPrivate = false;

        static std::optional<Repository> fromJson(const QJsonObject &object);
        bool operator==(const Repository &) const = default;
    };

    struct RemoteName
    {
        QString owner;
        QString name;
        bool operator==(const RemoteName &) const = default;
    };

    // The host of GitHub's web pages and git remotes, and the real API.
    static inline const QString webHost = QStringLiteral("github.com");
    static QUrl defaultApiBase();
    static inline const QString integrationSettingKey = QStringLiteral("githubIntegrationEnabled");

    static GithubService &shared();

    // The program's instance always talks to defaultApiBase(); tests point their own at a server on
    // 127.0.0.1.
    GithubService(
        KeychainService &keychain, UserDefaults &defaults, QUrl apiBase = defaultApiBase(), QObject *parent = nullptr);
    ~GithubService() override;

    KeychainService &keychainService() const { return m_keychain; }
    const QUrl &apiBase() const { return m_apiBase; }

    // Owner and repository of a GitHub remote: "git@github.com:owner/name(.git)" or an address whose
    // host is exactly github.com or www.github.com; further path components are ignored, a trailing
    // ".git" dropped. Anything else, or fewer than two components: nothing.
    static std::optional<RemoteName> parseGitHubRemote(const QString &remoteUrl);

    // networkAccessDisabled while the network permission is off, integrationDisabled while the
    // setting "githubIntegrationEnabled" holds false (unset counts as on).
    std::optional<GithubError> checkAccess() const;

    // GET /user: 200 decodes; any other status is apiError with the answer's "message".
    QCoro::Task<std::expected<GitHubUser, GithubFailure>> fetchAuthenticatedUser();
    // GET /repos/{owner}/{name}: true exactly for status 200.
    QCoro::Task<std::expected<bool, GithubFailure>> fetchRepository(QString owner, QString name);
    // POST /user/repos: 201 decodes; 401 notAuthenticated, 403 insufficientPermissions, 422
    // repositoryAlreadyExists, anything else requestFailed. An empty description is left out.
    QCoro::Task<std::expected<Repository, GithubFailure>> createRepository(
        QString name, QString description, bool isPrivate, bool autoInit);

    // The "message" member of a JSON object answer, when it is a non-empty string.
    static std::optional<QString> extractErrorMessage(const QByteArray &body);

    static constexpr int requestTimeoutMs = 60000;

private:
    struct Answer;
    QCoro::Task<std::expected<Answer, GithubFailure>> send(
        QByteArray verb, QString path, std::optional<QJsonObject> body);

    KeychainService &m_keychain;
    UserDefaults &m_defaults;
    QUrl m_apiBase;
    QNetworkAccessManager *m_network;
};

} // namespace tessary
