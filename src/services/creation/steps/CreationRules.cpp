/*
 * Holds the checks and text rules that step generation relies on. Some methods rewrite commands or
 * paths, some derive names from outside text, and the ...Error methods return a message for a
 * value that must not reach a command, or nothing when it passes. They share no changing state;
 * the static regular expressions are built once and only read. A generator is expected to run
 * these checks before it puts a value into a command, because a later quote cannot stop a leading
 * "-" from being read as an option.
 */
#include "services/creation/steps/CreationRules.h"

#include "core/ShellQuote.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace tessary {

namespace {

// Takes a whole code point rather than a UTF-16 unit, so letters beyond the basic plane count too.
// Marks are allowed because a decomposed accent is a character of its own.
bool isNameCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'_';
}

} // namespace

QString CreationRules::herdPHPCommand(const QString &command, const QString &phpVersion)
{
    const QString bin = QStringLiteral("$HOME/Library/Application Support/Herd/bin/");
    QString version = phpVersion;
    // "8.3" becomes "83", giving the binary name "php83". The paths are put in double quotes, not
    // single ones: the folder name contains a blank, and $HOME must still expand. "composer
    // install" then runs Herd's Composer launcher with that PHP, while a "composer" later in a
    // chain is left alone.
    version.remove(QLatin1Char('.'));
    const QString php = QLatin1Char('"') + bin + QStringLiteral("php") + version + QLatin1Char('"');
    if (command.startsWith(QLatin1String("composer ")))
        return php + QStringLiteral(" \"") + bin + QStringLiteral("composer\" ") + command.mid(9);
    if (command.startsWith(QLatin1String("php ")))
        return php + QLatin1Char(' ') + command.mid(4);
    return command;
}

QString CreationRules::projectNameFromRepoUrl(const QString &repositoryUrl)
{
    QString text = repositoryUrl.trimmed();
    if (text.endsWith(QLatin1String(".git")))
        text.chop(4);
    // Splitting at ":" as well as "/" covers the short SSH form: "host:team/shop.git" loses
    // ".git", splits into "host", "team" and "shop", and gives "shop". Characters isNameCharacter
    // rejects are dropped, so "my.site" gives "mysite".
    static const QRegularExpression separators(QStringLiteral("[/:]"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? QStringLiteral("project") : pieces.last();
    QString name;
    for (const char32_t c : last.toUcs4())
        if (isNameCharacter(c))
            name += QString::fromUcs4(&c, 1);
    return name.isEmpty() ? QStringLiteral("project") : name;
}

QString CreationRules::installItemName(const QString &entry)
{
    if (!entry.contains(QLatin1Char('/')))
        return entry;
    // The query is cut off before the last "/" is looked for, since a query may hold slashes of
    // its own: "dl/seo.zip?from=a/b" gives "seo.zip".
    const qsizetype query = entry.indexOf(QLatin1Char('?'));
    QString piece = entry;
    if (query >= 0) {
        const QString before = entry.left(query);
        const QString after = entry.mid(query + 1);
        piece = !before.isEmpty() ? before : (!after.isEmpty() ? after : entry);
    }
    return piece.section(QLatin1Char('/'), -1);
}

bool CreationRules::isValidFolderName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char(':'));
}

QList<WordPressLayout> CreationRules::layoutsInRemoteRoot(const QList<FileSyncService::RemoteDirectoryEntry> &entries)
{
    QSet<QString> names;
    for (const auto &entry : entries)
        names.insert(entry.name);
    if (names.contains(QStringLiteral("wp-content")))
        return { WordPressLayout::standard };
    if (names.contains(QStringLiteral("web")) && names.contains(QStringLiteral("config")))
        return { WordPressLayout::bedrock };
    return {};
}

QSet<QString> CreationRules::removeDescendantPaths(const QSet<QString> &paths, const QString &folder)
{
    // The trailing "/" limits the match to real descendants: for "themes", "themes/a" goes but
    // "themes-old" stays.
    const QString prefix = folder + QLatin1Char('/');
    QSet<QString> kept;
    for (const QString &path : paths)
        if (!path.startsWith(prefix))
            kept.insert(path);
    return kept;
}

std::optional<double> CreationRules::outputPercentage(const QString &output)
{
    static const QRegularExpression percentage(QStringLiteral("(\\d{1,3})%"));
    // Progress output repeats itself, so the last match counts: "45% 62%" gives 0.62. If that last
    // number is above 100 the result is nothing, not an earlier match.
    const QString tail = output.right(1500);
    QRegularExpressionMatchIterator matches = percentage.globalMatch(tail);
    std::optional<int> last;
    while (matches.hasNext())
        last = matches.next().captured(1).toInt();
    if (!last || *last > 100)
        return std::nullopt;
    return *last / 100.0;
}

QString CreationRules::themeRepoDirectoryKey()
{
    return QStringLiteral("themeRepoDirectory");
}

QString CreationRules::defaultThemeRepoDirectory(const UserDefaults &defaults)
{
    const std::optional<QString> stored = defaults.string(themeRepoDirectoryKey());
    return abbreviatingHome(stored ? *stored : QDir::homePath() + QStringLiteral("/Repos"));
}

QString CreationRules::expandingTilde(const QString &path)
{
    // "~name/x" means another user's home to a shell and is left as it is. mid(1) keeps the slash,
    // so "~/Repos" becomes the home folder plus "/Repos".
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString CreationRules::abbreviatingHome(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash in the test keeps a sibling such as "/Users/me2" from being shortened when the
    // home folder is "/Users/me".
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

std::optional<QString> CreationRules::sshTargetError(
    const QString &user, const QString &host, const QString &keyPath, const QString &jumpHosts)
{
    // Trimmed first, so a blank in front cannot hide the "-"; each jump host is checked the same
    // way after the list is split at commas.
    if (user.trimmed().startsWith(QLatin1Char('-')))
        return QObject::tr("The SSH user can't begin with \"-\".");
    if (host.trimmed().startsWith(QLatin1Char('-')))
        return QObject::tr("The server's host can't begin with \"-\".");
    static const QRegularExpression quoting(QStringLiteral("['\"\\\\]"));
    if (keyPath.contains(quoting))
        return QObject::tr("The key file's path can't contain quotes or backslashes.");
    if (jumpHosts.contains(quoting))
        return QObject::tr("The jump hosts can't contain quotes or backslashes.");
    for (const QString &hop : jumpHosts.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (hop.trimmed().startsWith(QLatin1Char('-')))
            return QObject::tr("A jump host can't begin with \"-\".");
    return std::nullopt;
}

std::optional<QString> CreationRules::cloneUrlError(const QString &repositoryUrl)
{
    const QString url = repositoryUrl.trimmed();
    if (url.isEmpty())
        return QObject::tr("Enter the repository's address.");
    if (url.startsWith(QLatin1Char('-')))
        return QObject::tr("A repository address can't begin with \"-\".");
    // git hands "<transport>::<address>" to a helper program; "ext::" runs any command it is given.
    static const QRegularExpression helper(QStringLiteral("^[A-Za-z0-9+.-]+::"));
    if (helper.match(url).hasMatch())
        return QObject::tr("Tessary doesn't clone through git transport helpers such as \"ext::\".");
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch match = scheme.match(url);
    if (match.hasMatch()) {
        static const QSet<QString> known = { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ssh"),
            QStringLiteral("git"), QStringLiteral("file") };
        if (!known.contains(match.captured(1).toLower()))
            return QObject::tr("Tessary clones only http, https, ssh, git and file addresses.");
    }
    return std::nullopt;
}

std::optional<QString> CreationRules::cloneBranchError(const QString &branch)
{
    // Blanks at the ends are forgiven, those inside are not. An empty branch passes.
    const QString trimmed = branch.trimmed();
    if (trimmed.startsWith(QLatin1Char('-')))
        return QObject::tr("A branch name can't begin with \"-\".");
    for (const QChar c : trimmed)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return QObject::tr("A branch name can't contain spaces or control characters.");
    return std::nullopt;
}

QString CreationRules::refusingCommand(const QString &message)
{
    // The subshell comes last, so its status 1 becomes the command's, in place of the success that
    // echo reports.
    return QStringLiteral("echo ") + shellQuote(message) + QStringLiteral(" >&2; (exit 1)");
}

bool CreationRules::isPlainName(const QString &name)
{
    // all_of is true for an empty list, so the empty name needs its own test.
    if (name.isEmpty())
        return false;
    const QList<uint> characters = name.toUcs4();
    return std::all_of(
        characters.begin(), characters.end(), [](uint c) { return isNameCharacter(static_cast<char32_t>(c)); });
}

QString CreationRules::trimmedBlanks(const QString &text)
{
    static const QRegularExpression ends(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    QString trimmed = text;
    return trimmed.remove(ends);
}

QString CreationRules::wpCliPrefix()
{
    // The shell looks up WP-CLI's path when the step runs; the quotes keep a path with blanks as
    // one argument. Callers append the WP-CLI arguments directly after the final blank.
    return QStringLiteral("php -d memory_limit=512M \"$(which wp)\" ");
}

} // namespace tessary
