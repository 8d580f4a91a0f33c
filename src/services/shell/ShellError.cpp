/*
 * Builds the three kinds of shell failure and words them for the user. The factories only store
 * the facts; message() chooses and translates the sentence when asked, and shortens long output
 * there, while output() keeps the whole text.
 */
#include "services/shell/ShellError.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace tessary {

namespace {

// The first n user-perceived characters, so a cut never splits an accented letter or an emoji.
QString firstGraphemes(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (count < n) {
        // A negative result means the text ended before n characters, so it is returned whole.
        // "abc" with n = 2 stops at position 2 and gives "ab".
        if (finder.toNextBoundary() < 0)
            return text;
        ++count;
    }
    return text.left(finder.position());
}

} // namespace

ShellError ShellError::commandFailed(qint32 exitCode, const QString &output)
{
    ShellError error;
    error.m_case = Case::commandFailed;
    error.m_exitCode = exitCode;
    error.m_output = output;
    return error;
}

ShellError ShellError::permissionDenied()
{
    // The member defaults already describe this case.
    return ShellError();
}

ShellError ShellError::launchFailed(const QString &description)
{
    ShellError error;
    error.m_case = Case::launchFailed;
    error.m_output = description;
    return error;
}

QString ShellError::message() const
{
    switch (m_case) {
    case Case::commandFailed: {
        const QString trimmed = m_output.trimmed();
        // Output of nothing but whitespace gets the shorter sentence. Both values go into one
        // arg() call, so a "%1" inside the output is not replaced.
        if (!trimmed.isEmpty())
            return QCoreApplication::translate("ShellError", "Command failed (exit %1): %2")
                .arg(QString::number(m_exitCode), firstGraphemes(trimmed, 400));
        return QCoreApplication::translate("ShellError", "Command failed with exit code %1.").arg(m_exitCode);
    }
    case Case::permissionDenied:
        return QCoreApplication::translate(
            "ShellError", "Shell command execution is disabled. Enable it in Settings → Permissions.");
    case Case::launchFailed:
        return m_output;
    }
    return {};
}

} // namespace tessary
