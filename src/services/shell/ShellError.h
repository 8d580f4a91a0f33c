#pragma once

#include <QString>

namespace tessary {

// Why a checked shell command gave no output: it failed, shell execution is turned off, or the shell
// could not be started at all. message() is the sentence the user sees.
class ShellError
{
public:
    enum class Case { commandFailed, permissionDenied, launchFailed };

    static ShellError commandFailed(qint32 exitCode, const QString &output);
    static ShellError permissionDenied();
    // The platform's own description of why the shell could not be started.
    static ShellError launchFailed(const QString &description);

    Case kind() const { return m_case; }
    qint32 exitCode() const { return m_exitCode; }
    // The command's whole output (commandFailed) or the launch failure's description (launchFailed).
    const QString &output() const { return m_output; }

    QString message() const;
    QString errorDescription() const { return message(); }

private:
    Case m_case = Case::permissionDenied;
    qint32 m_exitCode = 0;
    QString m_output;
};

} // namespace tessary
