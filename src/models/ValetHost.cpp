/*
 * Describes the two supported hosts and adapts texts and command lines written for Herd to the
 * other one. Herd itself gets its input back unchanged.
 */
#include "models/ValetHost.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tessary {

const ValetHost &ValetHost::herd()
{
    static const ValetHost host { QStringLiteral("herd"), QStringLiteral("Laravel Herd"), QStringLiteral("herd"),
        QDir::homePath() + QStringLiteral("/Library/Application Support/Herd"), QStringLiteral("de.beyondco.herd"),
        QStringLiteral("/Applications/Herd.app") };
    return host;
}

const ValetHost &ValetHost::ferncastle()
{
    static const ValetHost host { QStringLiteral("ferncastle"), QStringLiteral("Ferncastle"),
        QStringLiteral("ferncastle"), QDir::homePath() + QStringLiteral("/Library/Application Support/Ferncastle"),
        QStringLiteral("io.veldmark.ferncastle"), std::nullopt };
    return host;
}

const QList<ValetHost> &ValetHost::all()
{
    static const QList<ValetHost> hosts { herd(), ferncastle() };
    return hosts;
}

// No id means Herd, while an id that matches no host gives nullopt instead of falling back to
// Herd.
std::optional<ValetHost> ValetHost::hostForRuntimeId(const std::optional<QString> &runtimeId)
{
    if (!runtimeId)
        return herd();
    for (const ValetHost &host : all()) {
        if (host.runtimeId == *runtimeId)
            return host;
    }
    return std::nullopt;
}

QString ValetHost::rebrandText(const QString &text) const
{
    if (isHerd())
        return text;
    QString result = text;
    // The two-word name first, so a text about Laravel Herd never reads "Laravel Ferncastle".
    result.replace(QStringLiteral("Laravel Herd"), displayName);
    // Case-sensitive, so a lowercase "herd" in the text stays.
    result.replace(QStringLiteral("Herd"), displayName);
    return result;
}

QString ValetHost::rewriteCommand(const QString &commandLine) const
{
    if (isHerd())
        return commandLine;
    // Matches the command word only at the start or after a space or shell separator, and only
    // before whitespace: "cd app && herd php -v" becomes "cd app && ferncastle php -v", while
    // "/bin/herd php" stays.
    static const QRegularExpression herdWord(QStringLiteral("(^|[\\s;&|(])herd(?=\\s)"));
    QString result = commandLine;
    // The captured separator is put back; the lookahead never consumed the whitespace after the
    // word.
    result.replace(herdWord, QStringLiteral("\\1") + command);
    // The folder's last path component replaces "Herd", here "Ferncastle".
    result.replace(QStringLiteral("Application Support/Herd/bin"),
        QStringLiteral("Application Support/") + QFileInfo(supportFolder).fileName() + QStringLiteral("/bin"));
    return result;
}

} // namespace tessary
