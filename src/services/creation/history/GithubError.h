#pragma once

#include <QString>

#include <optional>

namespace tessary {

// What GitHub answered, or what the client refused, when a GitHub request gave no result.
class GithubError
{
public:
    enum class Case {
        apiError,
        notAuthenticated,
        requestFailed,
        repositoryNotFound,
        insufficientPermissions,
        repositoryAlreadyExists,
        cannotCreateInOtherAccount,
        networkAccessDisabled,
        integrationDisabled,
    };

    static GithubError apiError(qint64 statusCode, std::optional<QString> message)
    {
        return { Case::apiError, statusCode, std::move(message) };
    }
    static GithubError of(Case kind) { return { kind, 0, std::nullopt }; }

    Case kind() const { return m_case; }
    // For apiError.
    qint64 statusCode() const { return m_statusCode; }
    const std::optional<QString> &apiMessage() const { return m_message; }

    // The user-facing sentence.
    QString message() const;

    bool operator==(const GithubError &) const = default;

private:
    GithubError(Case kind, qint64 statusCode, std::optional<QString> message)
        : m_case(kind)
        , m_statusCode(statusCode)
        , m_message(std::move(message))
    { }

    Case m_case;
    qint64 m_statusCode;
    std::optional<QString> m_message;
};

// Why a GitHub request gave no result: GitHub's own refusal (a GithubError), or a failure below it (the
// connection, the time-out, an answer that does not decode) with its description.
class GithubFailure
{
public:
    static GithubFailure github(GithubError error) { return GithubFailure(std::move(error), {}); }
    static GithubFailure other(QString description) { return GithubFailure(std::nullopt, std::move(description)); }

    const std::optional<GithubError> &githubError() const { return m_github; }
    bool is(GithubError::Case kind) const { return m_github && m_github->kind() == kind; }
    QString message() const { return m_github ? m_github->message() : m_description; }

    bool operator==(const GithubFailure &) const = default;

private:
    GithubFailure(std::optional<GithubError> github, QString description)
        : m_github(std::move(github))
        , m_description(std::move(description))
    { }

    std::optional<GithubError> m_github;
    QString m_description;
};

} // namespace tessary
