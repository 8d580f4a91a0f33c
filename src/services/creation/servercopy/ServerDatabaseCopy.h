#pragma once

#include "models/BuildConfiguration.h"
#include "services/build/LocalDatabaseLogin.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tessary {

class FileSyncService;

// The database step of a copy from a server: works on the site already copied into the project folder,
// points its configuration (wp-config.php, or .env) at a local database, creates that database and
// fills it from the server (a mysqldump for a .env site on MySQL or MariaDB, a WordPress export with
// its URLs rewritten for a WordPress site). Other engines get the .env pointed at a local database and
// a note; SQLite needs nothing. The local database server is reached with the configured local login.
//
// GUI thread. Holds nothing between runs; the view model's step runner hands it the wizard's values and
// takes the outcome back into its own state.
class ServerDatabaseCopy
{
public:
    struct Input
    {
        // The new project's folder, the site copy in it.
        QString projectFolder;
        QString projectName;
        std::optional<BuildConfiguration::HerdSettings> herdSettings;
        QString sshHost;
        QString sshUser;
        int sshPort = 22;
        QString sshPassword;
        QString sshKeyPath;
        QString sshJumpHost;
        QString sshRemotePath;
        // The site's address on the server as the user typed it; asked from the server when empty.
        QString siteUrl;
        LocalDatabaseLogin::Login localLogin;
    };

    // Where the step's lines go: the build transcript, the step's own output, and the one notice that
    // stays on screen until dismissed (the copy still names the production database).
    struct Output
    {
        std::function<void(const QString &)> appendOutput;
        std::function<void(const QString &)> appendStepOutput;
        std::function<void(const QString &title, const QString &message)> showErrorNotice;
    };

    struct ClonedDatabase
    {
        QString name;
        QString host;
        QString user;
        QString password;
    };

    struct Outcome
    {
        // 0: finished (also with nothing to clone); 1: the local site needs the user's attention.
        int exitCode = 0;
        std::optional<QString> completionWarning;
        std::optional<QString> resultDetail;
        // The server database a .env site named, for the project's production environment.
        std::optional<ClonedDatabase> clonedRemoteDb;
    };

    explicit ServerDatabaseCopy(FileSyncService &sync)
        : m_sync(sync)
    { }

    QCoro::Task<Outcome> run(Input input, Output output);

    // The local database of a project: lower case, blanks and "-" as "_", only letters, digits and "_";
    // "project" when nothing is left.
    static QString localDatabaseName(const QString &projectName);
    // The local site's address: https only when the local host serves the site over https.
    static QString localSiteUrl(
        const QString &projectName, const std::optional<BuildConfiguration::HerdSettings> &herd);
    // The last line of the command output that is an http(s) URL (notices printed after it are skipped).
    static std::optional<QString> siteUrlFromOutput(const QString &output);

private:
    FileSyncService &m_sync;
};

} // namespace tessary
