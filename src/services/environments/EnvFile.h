#pragma once

#include "models/Secret.h"

#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace tessary {

class ProjectEnvironment;

// The key of one assignment line of a .env file, with "export " when the line began with it.
struct EnvLineKey
{
    QString prefix;
    QString key;

    bool operator==(const EnvLineKey &) const = default;
};

// Recognises an assignment ("KEY=…" or "export KEY=…"); nothing for blank lines, comments and lines the
// grammar does not know. The value is never interpreted.
std::optional<EnvLineKey> parseEnvLine(const QString &line);

// The value ready to stand after "=" in a .env line: unchanged when already quoted or plain, else in
// single quotes, else in double quotes with backslashes, double quotes and line breaks escaped.
QString quoteEnvValue(const QString &value);

// Carries a change of variables into a .env text: lines of removed keys go, lines of changed keys are
// rewritten, new keys are appended, and every other byte stays as it was. Nothing when the text needs no
// change.
std::optional<QString> mergeEnvFile(const QList<Secret> &previous, const QList<Secret> &current, const QString &text);

// A .env file that could not be replaced.
struct EnvFileWriteError
{
    QString path;
    QString description; // the file system's own words

    QString message() const;
    bool operator==(const EnvFileWriteError &) const = default;
};

// Rewrites the .env file in the project folder with the changed lines, atomically. Only an existing,
// readable UTF-8 file is touched; true when it was rewritten, false when nothing needed doing.
std::expected<bool, EnvFileWriteError> syncEnvFile(
    const QList<Secret> &previous, const QList<Secret> &current, const QString &projectPath);

// Carries a change of an environment's variables into the project's .env file: only for the environment
// named exactly "local", only while folder access is allowed and the environment's stored variables can be
// opened, and only into a file that already exists. The caller shows the returned error to the user.
std::expected<bool, EnvFileWriteError> syncLocalEnvFile(const QList<Secret> &previous, const QList<Secret> &current,
    const QString &environmentName, bool secretsAreLocked, const QString &projectPath);

// The same for a stored environment, called after its new variables were stored, with the list read
// before the change and the folder of the environment's project.
std::expected<bool, EnvFileWriteError> syncLocalEnvFile(const QList<Secret> &previous, const QList<Secret> &current,
    const ProjectEnvironment &environment, const QString &projectPath);

} // namespace tessary
