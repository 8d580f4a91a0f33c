#pragma once

#include "services/creation/history/GitCommandResult.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tessary {

class CommandRun;

// Runs the build's git commands one at a time, as argument lists handed straight to git (never a
// shell line), behind the shell-execution switch. Git never prompts: a remote that wants a password
// it does not have fails at once instead of waiting for an answer nobody can give. A running command
// can be stopped, which is how cancelling a build reaches a slow push. GUI thread only.
class GitCommandRunner
{
public:
    GitCommandRunner();
    ~GitCommandRunner();
    GitCommandRunner(const GitCommandRunner &) = delete;
    GitCommandRunner &operator=(const GitCommandRunner &) = delete;

    // Time limits: local commands, and transfers to and from a remote.
    static constexpr double localTimeout = 120.0;
    static constexpr double transferTimeout = 600.0;

    // "git <arguments>" in the folder. `input`, when given, is written to a private temporary file
    // whose path replaces every argument "{input}" (standard input of every child is the null device),
    // so a commit message reaches git as data, never as options or shell words.
    QCoro::Task<GitCommandResult> run(
        QStringList arguments, QString folder, double timeout = localTimeout, std::optional<QString> input = {});

    // Stops the running command's process tree (SIGINT, then SIGTERM and SIGKILL); it then ends as a
    // failure. Does nothing while none runs.
    QCoro::Task<void> cancel();

    bool isRunning() const;

    // The placeholder `run` replaces with the path of the input file.
    static inline const QString inputPlaceholder = QStringLiteral("{input}");

private:
    std::shared_ptr<CommandRun> m_current;
};

} // namespace tessary
