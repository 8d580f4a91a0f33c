#pragma once

#include "models/Secret.h"
#include "services/environments/EnvFileWriteError.h"

#include <QList>
#include <QPair>
#include <QString>

#include <expected>
#include <optional>

namespace tessary {

class ProjectEnvironment;

// The .env text as PHP projects read it (phpdotenv, which Laravel and Bedrock load): lines end at "\n",
// "\r\n" or a lone "\r", and a value that opens a double quote without closing it on its line goes on over
// the following lines. Every edit below treats such a multi-line assignment as one.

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

// The value ready to stand after "=": always in double quotes, with backslash, double quote, line feed
// and carriage return escaped, so that the whole assignment stays on one line and phpdotenv reads back
// exactly the value. "$" is written as it is: a ${NAME} reference in a value stays one, for the reader to
// expand (Bedrock's WP_SITEURL="${WP_HOME}/wp"); any other "$" reads back unchanged.
QString quoteEnvValue(const QString &value);

// Puts settings into a .env text: for each (key, value) in order, every assignment of the key is replaced
// by one line with the quoted value (keeping "export "), all lines of a multi-line old value included; a
// key without an assignment is added at the end. A key given twice ends with its last value. Every other
// line stays exactly as it was. Fails, changing nothing, for a key phpdotenv cannot read (anything but
// letters, digits, "_" and "."), a value that is not valid Unicode, and a text whose open quote swallows
// the rest of the file. Text only: the callers read and write the file (editProjectEnvFile).
std::expected<QString, EnvFileWriteError> envFileReplacingValues(
    const QList<QPair<QString, QString>> &values, const QString &text);

// Carries a change of variables into a .env text: assignments of removed keys go, those of changed keys are
// rewritten, new keys are appended, and every other byte stays as it was. Nothing when the text needs no
// change; fails as envFileReplacingValues does.
std::expected<std::optional<QString>, EnvFileWriteError> mergeEnvFile(
    const QList<Secret> &previous, const QList<Secret> &current, const QString &text);

// Rewrites the .env file in the project folder with the changed lines, atomically (editProjectEnvFile).
// Only an existing file is touched: true when it was rewritten, false when there is none or nothing needed
// doing. A .env that may not be touched, a change that cannot be written and a failed write are errors.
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
