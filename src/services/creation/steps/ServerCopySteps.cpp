/*
 * Generates the steps that bring a live site to this computer with rsync over SSH and then make
 * the copy usable locally. copyCommand builds one shell command holding the transfer, its retries
 * and the handling of exit codes. serverCopySteps wraps that command with expectWrapped when a
 * password is set, in which case TESSARY_SSH_PASSWORD must be in the step's environment. The copy
 * comes first, since the steps after it work on the files it delivers.
 */
#include "services/creation/steps/ServerCopySteps.h"

#include "services/sync/FileSyncService.h"

#include "core/ListParsing.h"
#include "core/ShellQuote.h"
#include "models/WordPressLinkedFolder.h"
#include "services/creation/steps/CreationRules.h"
#include "services/creation/steps/HerdSiteSteps.h"
#include "services/creation/steps/WordPressSteps.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace tessary {

namespace {

// Turns an optional setting into a value or nothing, so a field with only blanks counts as not
// filled in.
std::optional<QString> nonEmptyTrimmed(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

const QStringList &fixedExcludes()
{
    static const QStringList patterns
        = { QStringLiteral("wp-content/cache"), QStringLiteral("web/app/cache"), QStringLiteral("bootstrap/cache/*"),
              QStringLiteral("storage/framework/cache/*"), QStringLiteral("storage/framework/sessions/*"),
              QStringLiteral("storage/framework/views/*"), QStringLiteral("storage/logs/*") };
    return patterns;
}

// A path taken literally: rsync reads backslashes as escapes only in a pattern that holds a wildcard.
QString literalPattern(const QString &path)
{
    // The name a*b\c becomes a\*b\\c, while a\b has no wildcard and is returned as it is. Escaping
    // the second one would make rsync look for two backslashes.
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[]"));
    if (!path.contains(wildcard))
        return path;
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// Part of the warning that ssh prints for a changed host key; copyCommand searches rsync's error
// output for it.
const QString hostKeyChangedMarker = QStringLiteral("REMOTE HOST IDENTIFICATION HAS CHANGED");

} // namespace

QStringList ServerCopySteps::serverCopyExcludes(const StepGenerationInput &input)
{
    // A QSet has no dependable order, so sorting makes equal inputs give equal commands.
    QStringList patterns = input.sshCopyExcludes.values();
    std::sort(patterns.begin(), patterns.end());
    if (input.sshCopyInitGitRepo)
        patterns.append(QStringLiteral(".git"));
    // A .git folder copied along would move into the new repository together with its theme or
    // plugin. Both content folders are listed because the choice between wp-content and web/app is
    // made only after the copy, in the linking steps.
    if (input.keepsLinkedRepo) {
        const auto folders = WordPressLinkedFolder::folders(
            parseCommaList(input.sshCopyLinkedThemeNames), parseCommaList(input.sshCopyLinkedPluginNames));
        for (const auto &folder : folders) {
            const QString inContent
                = directoryName(folder.kind) + QLatin1Char('/') + folder.name + QStringLiteral("/.git");
            patterns.append(QStringLiteral("wp-content/") + inContent);
            patterns.append(QStringLiteral("web/app/") + inContent);
        }
    }
    patterns.append(fixedExcludes());
    return patterns;
}

QString ServerCopySteps::excludeOptions(const StepGenerationInput &input)
{
    const QStringList patterns = serverCopyExcludes(input);
    // Tells the two kinds of pattern apart by position. With 3 patterns from the input and the 7
    // fixed ones, indexes 0 to 2 are escaped and 3 to 9 keep their wildcards. Appending anything
    // after the fixed patterns would break this.
    const qsizetype literalCount = patterns.size() - fixedExcludes().size();
    QString options;
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        const QString pattern = i < literalCount ? literalPattern(patterns[i]) : patterns[i];
        // The leading slash ties the pattern to the top of the copy, so /cache does not match a
        // cache folder deeper down. The space at the end separates it from whatever follows.
        options += QStringLiteral("--exclude=") + shellQuote(QLatin1Char('/') + pattern) + QLatin1Char(' ');
    }
    return options;
}

QString ServerCopySteps::hostKeyChangedNotice()
{
    return QObject::tr("The server's host key has changed since this computer last connected (its fingerprint is "
                       "shown above). The copy stopped: check with the server's administrator, then remove the old "
                       "key from ~/.ssh/known_hosts if the change is expected.");
}

// The loop makes up to 12 tries, 3 seconds apart, and --partial lets a later try use what an
// earlier one left. Compression is on for tries 1 and 2 and off from the third. Codes 0, 23 and 24
// end the loop, and the last two are then turned into 0 with a note. Any other code after the last
// try is reported and passed on through (exit $rc), which sets the status without closing the
// shell that runs it.
QString ServerCopySteps::copyCommand(const StepGenerationInput &input)
{
    const QString user = CreationRules::trimmedBlanks(input.sshCopyUser);
    const QString host = CreationRules::trimmedBlanks(input.sshCopyHost);
    QString remote = CreationRules::trimmedBlanks(input.sshCopyRemotePath);
    const auto keyPath = nonEmptyTrimmed(input.sshCopyKeyPath);
    const auto jumpHosts = nonEmptyTrimmed(input.sshCopyJumpHost);
    // Nothing is built from the login details until they pass this check; a missing key path or
    // jump host is handed over as an empty string.
    if (const auto error
        = CreationRules::sshTargetError(user, host, keyPath.value_or(QString()), jumpHosts.value_or(QString())))
        return CreationRules::refusingCommand(*error);
    // To rsync, a trailing slash means the contents of the folder. Without it, /var/www/site would
    // arrive as a site folder inside the project folder.
    if (!remote.endsWith(QLatin1Char('/')))
        remote += QLatin1Char('/');
    const QString local = input.configuration.projectFolderPath();
    // This text is followed directly by the exclude options, so it must end in a space. The
    // command also tries --info=progress2 together with --version first, since an rsync that
    // doesn't know the option would otherwise refuse every transfer.
    const QString remoteShell = FileSyncService::rsyncSshOption(input.sshCopyPort, false, keyPath, jumpHosts);

    // rsync's errors go to a file as well, so that a changed host key is seen and stops the retries.
    return QStringLiteral("mkdir -p ") + shellQuote(local) + QStringLiteral(" && { ")
        + QStringLiteral("if rsync --info=progress2 --version >/dev/null 2>&1; then _sp=--info=progress2; else _sp=; "
                         "fi; ")
        + QStringLiteral("_err=$(mktemp); _hk=; ")
        + QStringLiteral("_try=0; rc=1; while [ $_try -lt 12 ]; do _try=$((_try+1)); _z=-z; if [ $_try -ge 3 ]; "
                         "then _z=; fi; ")
        + QStringLiteral("rsync -av $_z --stats --partial --timeout=45 $_sp ") + remoteShell + excludeOptions(input)
        + QStringLiteral("-- ") + shellQuote(user + QLatin1Char('@') + host + QLatin1Char(':') + remote)
        + QLatin1Char(' ') + shellQuote(local + QLatin1Char('/')) + QStringLiteral(" 2>\"$_err\"; rc=$?; ")
        + QStringLiteral("cat \"$_err\" >&2; if grep -q ") + shellQuote(hostKeyChangedMarker)
        + QStringLiteral(" \"$_err\"; then _hk=1; break; fi; ")
        + QStringLiteral("if [ \"$rc\" = \"0\" ] || [ \"$rc\" = \"23\" ] || [ \"$rc\" = \"24\" ]; then break; fi; ")
        + QStringLiteral("echo \"note: transfer interrupted (exit $rc) — resuming ($_try/12)\"; sleep 3; done; ")
        + QStringLiteral("[ -n \"$_err\" ] && rm -f \"$_err\"; ") + QStringLiteral("if [ -n \"$_hk\" ]; then echo ")
        + shellQuote(hostKeyChangedNotice())
        + QStringLiteral(" >&2; elif [ \"$rc\" = \"24\" ]; then echo 'note: some files changed on the server during "
                         "the copy (cache churn) — continuing'; rc=0; elif [ \"$rc\" = \"23\" ]; then echo 'note: some "
                         "files could not be read on the server (permissions) — copied everything readable'; rc=0; "
                         "elif [ \"$rc\" != \"0\" ]; then echo \"rsync error: transfer failed with exit code $rc\"; fi")
        + QStringLiteral("; (exit $rc); }");
}

// The outer shell sees the script in single quotes, so $env(...) reaches expect unexpanded and is
// looked up there. The command sits inside Tcl double quotes within that script and so has to be
// escaped before it is put in. After each answer exp_continue goes on waiting, which allows for a
// passphrase and a password in one run. Item 3 of the wait result is the exit status of the
// spawned shell, so callers see the same code as without the wrapping.
QString ServerCopySteps::expectWrapped(const QString &command)
{
    // The prompts are matched only at the very end of what ssh has written, so a file name or a line of
    // output that merely holds "password:" is never answered. Echo is turned off on the terminal before
    // each answer, so the password cannot come back into the transcript even from a program that asks
    // before it has turned echo off itself. No "yes/no" answer: new host keys are
    // accepted by ssh's own option, and a changed one must stop the copy.
    const QStringList lines = {
        QStringLiteral("expect -c '"),
        QStringLiteral("set timeout 3600"),
        QStringLiteral("spawn -noecho sh -c \"") + FileSyncService::escapeForExpect(command) + QLatin1Char('"'),
        QStringLiteral("expect {"),
        QStringLiteral("    -re {[Pp]assword: *$} {"),
        QStringLiteral("        stty -echo < $spawn_out(slave,name)"),
        QStringLiteral("        send -- \"$env(TESSARY_SSH_PASSWORD)\\r\""),
        QStringLiteral("        exp_continue"),
        QStringLiteral("    }"),
        QStringLiteral("    -re {passphrase[^\\n]*: *$} {"),
        QStringLiteral("        stty -echo < $spawn_out(slave,name)"),
        QStringLiteral("        send -- \"$env(TESSARY_SSH_PASSWORD)\\r\""),
        QStringLiteral("        exp_continue"),
        QStringLiteral("    }"),
        QStringLiteral("    eof"),
        QStringLiteral("}"),
        QStringLiteral("catch wait result"),
        QStringLiteral("exit [lindex $result 3]"),
        QStringLiteral("'"),
    };
    return lines.join(QLatin1Char('\n'));
}

QList<BuildStep> ServerCopySteps::serverCopySteps(const StepGenerationInput &input)
{
    const QString projectFolder = input.configuration.projectFolderPath();
    QString command = copyCommand(input);
    // A login by key or agent needs no prompt answered, so its command runs without expect.
    if (!input.sshCopyPassword.isEmpty())
        command = expectWrapped(command);
    BuildStep copy(QObject::tr("Copy files from %1").arg(input.sshCopyHost), QStringLiteral("server.rack"),
        QStringLiteral("rsync ") + input.sshCopyUser + QLatin1Char('@') + input.sshCopyHost + QLatin1Char(':')
            + input.sshCopyRemotePath,
        command, input.configuration.targetDirectory.toLocalFile());
    copy.toleratesPartialTransfer = true;

    QList<BuildStep> steps { copy };
    // These steps move folders out of the finished copy and put links in their place. A copy made
    // after them would meet the links instead of the folders.
    if (input.keepsLinkedRepo)
        steps.append(WordPressSteps::linkedRepositorySteps(input));
    BuildStep autoloader(QObject::tr("Rebuild Composer autoloader"), QStringLiteral("arrow.triangle.2.circlepath"),
        QObject::tr("Regenerate vendor/autoload files so they match after the copy"),
        QStringLiteral(
            "if [ -f composer.json ]; then composer dump-autoload --optimize --no-interaction; else echo 'No "
            "composer.json - skipping autoloader rebuild'; fi"),
        projectFolder);
    autoloader.isOptional = true;
    steps.append(autoloader);
    // The command is empty on purpose: the step is recognised by its kind, so code that runs steps
    // must look at the kind before the command.
    BuildStep database(QObject::tr("Clone database into local"), QStringLiteral("arrow.down.circle"),
        QObject::tr("Create the local database, point config at it, then import the remote data (rewriting URLs for "
                    "WordPress)"),
        QString(), projectFolder, BuildStep::Kind::databaseClone);
    database.isOptional = true;
    steps.append(database);
    steps.append(HerdSiteSteps::herdLinkSteps(input));
    return steps;
}

} // namespace tessary
