#pragma once

#include "models/NodeVersion.h"
#include "models/PHPVersion.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessary {

// Finds the PHP and Node.js versions installed for local development, for the pickers of project
// creation and settings. PHP comes from a host's bin folder, where it keeps one "phpXY" binary per
// version and a "php" entry pointing at the one in use; Node from the Herd tool's "node-versions".
// Without them, the shell's own php or node. Changes nothing, keeps nothing, never fails; the GUI
// thread never waits for a process.
//
// Every command needs "Shell Command Execution"; the Herd tool also needs "Herd Integration". The
// "phpXY" binaries are run directly with an argument list; the fallbacks in the user's login shell.
class CLIDetectionService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *logCategory = "CLI Detection";

    static CLIDetectionService &shared();

    explicit CLIDetectionService(QObject *parent = nullptr);

    // The versions of the folder's "phpXY" binaries, each as the binary reports it or, when it reports
    // none, as its name gives it, newest first; the shell's php when the folder is missing or cannot
    // be listed. Empty when the folder holds no such binary.
    QCoro::Task<QList<PHPVersion>> detectPHPVersions(QString binFolder);
    // The Herd tool's Node versions, else the shell's node, newest first.
    QCoro::Task<QList<NodeVersion>> detectNodeVersions();

    // The first version number (digits, a dot, digits, optionally a dot and digits) in the output.
    static std::optional<QString> parseVersion(const QString &output);
    // "8.3" for a "php" entry of the bin folder that is a link to php83 or a script that execs a path
    // ending in php83; nothing when it names no such binary.
    static std::optional<QString> activeVersion(const QString &binFolder);
    // The lines of "herd node-versions": a version each, active when marked "(active)" or "*".
    static QList<NodeVersion> parseNodeVersionList(const QString &output);

    // The PATH of every command: the shell service's search folders, then this program's PATH.
    static QString commandPath();
};

} // namespace tessary
