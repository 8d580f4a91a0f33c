/*
 * Starts the preferred editor or terminal on a project folder and reports whether it was started.
 * An identifier is first resolved to an executable, where an empty path means there is nothing to
 * run. Editors get the folder as an argument, while terminals are started through a small shell
 * command that enters the folder first. Failures are logged, and a missing application is also
 * announced in a toast.
 */
#include "app/window/ProjectEditorLauncher.h"

#include "core/ChildProcess.h"
#include "core/Command.h"
#include "core/Log.h"
#include "core/OrphanReaper.h"
#include "models/PreferredTerminal.h"
#include "platform/ApplicationLauncher.h"
#include "platform/ApplicationLocator.h"
#include "platform/UserDefaults.h"
#include "services/toasts/ToastService.h"

namespace tessary::ProjectEditorLauncher {

namespace {

const QString kCategory = QStringLiteral("Quick Actions");

QString executableFor(const QString &bundleIdentifier)
{
    const std::optional<ApplicationLocator::Location> location = ApplicationLocator::locate(bundleIdentifier);
    return location ? location->executable : QString();
}

} // namespace

bool open(const QString &folder, PreferredEditor editor)
{
    // The terminal branches off before the lookup, so a missing terminal gets its own message and
    // its own fallback rather than the editor's.
    if (editor == PreferredEditor::terminal)
        return openTerminal(folder);
    // Only an executable takes the folder as an argument; an editor known by its desktop entry alone
    // cannot be handed one and counts as missing.
    const QString executable = executableFor(bundleIdentifier(editor));
    if (executable.isEmpty()) {
        Log::warning(kCategory, QStringLiteral("%1 is not installed").arg(rawValue(editor)));
        ToastService::shared().show(Toast(QStringLiteral("Editor isn't installed"),
            QStringLiteral("Pick an installed editor from the editor menu or in Settings."), ToastStyle::error()));
        return false;
    }
    const std::expected<void, QString> started = ApplicationLauncher::startDetached(executable, { folder });
    if (!started) {
        Log::warning(kCategory, QStringLiteral("%1 could not be started: %2").arg(rawValue(editor), started.error()));
        ToastService::shared().show(Toast(
            QStringLiteral("%1 could not be started").arg(rawValue(editor)), started.error(), ToastStyle::error()));
        return false;
    }
    return true;
}

bool openTerminal(const QString &folder)
{
    // Two fallbacks apply: an absent preference reads as "Terminal", and a stored name that
    // matches no known terminal becomes PreferredTerminal::terminal.
    const PreferredTerminal preferred = fromRawValue<PreferredTerminal>(
        UserDefaults::standard().string(QStringLiteral("preferredTerminal")).value_or(QStringLiteral("Terminal")))
                                            .value_or(PreferredTerminal::terminal);
    QString executable = executableFor(bundleIdentifier(preferred));
    if (executable.isEmpty())
        executable = executableFor(bundleIdentifier(PreferredTerminal::terminal));
    if (executable.isEmpty()) {
        Log::warning(kCategory, QStringLiteral("No terminal is installed"));
        ToastService::shared().show(Toast(QStringLiteral("No terminal is installed"),
            QStringLiteral("Install a terminal application to open the project in it."), ToastStyle::error()));
        return false;
    }
    // Terminals disagree on how to be told a folder, but all start in the current one. The shell only
    // changes folder and redirects: the terminal and the folder reach it as positional parameters.
    Command command;
    command.executable = QStringLiteral("/bin/sh");
    // After -c and the script, sh assigns the next arguments to $0 and $1. For the folder
    // "/work/my app", $1 holds the whole path, and the quotes keep its space from splitting it.
    // The -- stops a folder name starting with a dash from being read as an option, and && keeps
    // the terminal from opening elsewhere when cd fails.
    command.arguments
        = { QStringLiteral("-c"), QStringLiteral(R"(cd -- "$1" && exec "$0" >/dev/null 2>&1)"), executable, folder };
    command.keepOutput = false;
    auto child = ChildProcess::spawn(command);
    if (!child) {
        Log::warning(kCategory, QStringLiteral("The terminal could not be started: %1").arg(child.error()));
        return false;
    }
    // exec replaces the shell without changing the process id, so this id becomes the terminal's
    // own.
    OrphanReaper::shared().release(child->pid());
    return true;
}

} // namespace tessary::ProjectEditorLauncher
