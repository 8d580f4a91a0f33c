/*
 * Builds the .gitignore and .env texts of a project and puts the former on disk. A stack's own
 * template comes first, then a default chosen by project type; databaseSlug supplies the name that
 * the .env texts use for host and database. The .env functions only return text and leave the
 * writing to the caller. The .gitignore writers look for an existing entry first, then hand over
 * to one helper that checks the folder, saves and logs.
 */
#include "services/build/ProjectFileTemplates.h"

#include "core/Log.h"
#include "models/Stack.h"
#include "services/environments/EnvFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tessary {

namespace {

const QString logCategory = QStringLiteral("File System");
// A placeholder sender of the reserved documentation kind.
const QString sender = QStringLiteral("hello@example.com");

bool somethingAt(const QString &path)
{
    // exists follows a link to its target, so a link whose target is gone counts as missing there.
    // isSymLink catches that case and keeps the writers from replacing the link.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Plain when the value is one of the simple words a .env usually holds, quoted and escaped otherwise,
// so a password with blanks, quotes or "#" reads back as it was.
QString envValue(const QString &value)
{
    // The class leaves out blanks, quotes, "#", "$" and the backslash, so a match needs no
    // escaping. \z, unlike $, refuses a trailing line break. For example, abc-1 goes out as it is,
    // while "a b#1" goes through quoteEnvValue; an empty value matches and stays bare.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_.@-]*\\z"));
    return plain.match(value).hasMatch() ? value : quoteEnvValue(value);
}

std::expected<void, QString> writeAtomically(const QString &path, const QString &text)
{
    // QSaveFile collects the bytes in a temporary file and moves it over the target in commit. The
    // error returns leave without a completed commit, so the temporary is dropped and an existing
    // target stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    const QByteArray bytes = text.toUtf8();
    // The comparison counts UTF-8 bytes, not characters, and a short write never reaches commit.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::unexpected(file.errorString());
    return {};
}

// Writes the text as the folder's .gitignore and logs how that went.
bool writeNewGitignore(const QString &folder, const QString &text, const QString &successMessage)
{
    // QSaveFile creates no missing folders, so this check gives a clearer log line than its open
    // error would. An existing .gitignore is not looked for here; the callers do that first.
    if (!QFileInfo(folder).isDir()) {
        Log::error(logCategory, QStringLiteral("Failed to create .gitignore: no folder at ") + folder);
        return false;
    }
    if (const auto written = writeAtomically(QDir(folder).filePath(QStringLiteral(".gitignore")), text); !written) {
        Log::error(logCategory, QStringLiteral("Failed to create .gitignore: ") + written.error());
        return false;
    }
    Log::success(logCategory, successMessage);
    return true;
}

} // namespace

const QString &ProjectFileTemplates::laravelGitignore()
{
    // Built once, on the first call, and returned by reference from then on. A leading slash ties
    // a pattern to the folder of the .gitignore, while .env or auth.json without one match at any
    // depth.
    static const QString text = QStringLiteral(
        "/node_modules\n/public/build\n/public/hot\n/public/storage\n/storage/*.key\n/vendor\n.env\n.env.backup\n"
        ".env.production\n.phpunit.result.cache\nHomestead.json\nHomestead.yaml\nauth.json\nnpm-debug.log\n"
        "yarn-error.log\n/.fleet\n/.idea\n/.vscode\n/.nova\n.DS_Store");
    return text;
}

const QString &ProjectFileTemplates::wordPressGitignore()
{
    // The plugin and theme patterns are themselves commented out, so both folders stay tracked
    // until someone removes the "# ".
    static const QString text = QStringLiteral(
        "# WordPress core (if not committed)\n/wp-admin/\n/wp-includes/\n/wp-*.php\n/index.php\n/license.txt\n"
        "/readme.html\n/xmlrpc.php\n\n# Configuration\nwp-config.php\n.htaccess\n\n# Uploads (large files)\n"
        "/wp-content/uploads/\n\n# Plugins and themes (optional - uncomment if managing via composer)\n"
        "# /wp-content/plugins/\n# /wp-content/themes/\n\n# Cache and temp files\n/wp-content/cache/\n"
        "/wp-content/upgrade/\n/wp-content/backup-db/\n/wp-content/backups/\n/wp-content/blogs.dir/\n"
        "/wp-content/advanced-cache.php\n/wp-content/wp-cache-config.php\n/wp-content/debug.log\n\n"
        "# Environment\n.env\n.env.local\n.env.production\n\n# Build tools\n/node_modules/\n/vendor/\n\n# IDE\n"
        "/.idea/\n/.vscode/\n/.nova/\n.DS_Store\n\n# Composer\nauth.json");
    return text;
}

const QString &ProjectFileTemplates::genericGitignore()
{
    static const QString text = QStringLiteral(
        "# Dependencies\n/node_modules/\n/vendor/\n\n# Build output\n/dist/\n/build/\n/.next/\n/.nuxt/\n/.output/\n"
        "/out/\n\n# Cache\n.cache/\n.parcel-cache/\n.turbo/\n\n# Environment\n.env\n.env.local\n.env.*.local\n\n"
        "# IDE\n/.idea/\n/.vscode/\n/.nova/\n\n# OS\n.DS_Store\nThumbs.db\n\n# Logs\nnpm-debug.log*\n"
        "yarn-debug.log*\nyarn-error.log*\n\n# Testing\n/coverage/");
    return text;
}

const QString &ProjectFileTemplates::themeRepoGitignore()
{
    static const QString text = QStringLiteral(
        "# Dependencies\n/node_modules/\n/vendor/\n\n# Build output\n/dist/\n/build/\n\n# Environment\n.env\n"
        ".env.local\n.env.production\n\n# IDE\n/.idea/\n/.vscode/\n/.nova/\n\n# OS\n.DS_Store\nThumbs.db\n\n"
        "# Logs\nnpm-debug.log*\nyarn-debug.log*\nyarn-error.log*\n\n# Composer\nauth.json\n\n"
        "# Package lock (optional - uncomment if you want to ignore)\n# package-lock.json\n# composer.lock");
    return text;
}

const QString &ProjectFileTemplates::nestedThemeRepoGitignore()
{
    static const QString text = [] {
        QString nested = themeRepoGitignore();
        for (const char *name : { "node_modules", "vendor", "dist", "build" }) {
            const QString folder = QLatin1String(name) + QStringLiteral("/\n");
            nested.replace(QStringLiteral("\n/") + folder, QStringLiteral("\n/*/*/") + folder);
        }
        return nested;
    }();
    return text;
}

QString ProjectFileTemplates::databaseSlug(const QString &projectName)
{
    // Only blanks and letter case change: "My Shop" gives my_shop, two blanks give two
    // underscores, and other characters pass through.
    return projectName.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ProjectFileTemplates::defaultGitignore(ProjectType type)
{
    // A static site leaves the switch to share the generic return, which also covers a value
    // outside the enumerators.
    switch (type) {
    case ProjectType::laravel:
    case ProjectType::tall:
        return laravelGitignore();
    case ProjectType::wordpress:
        return wordPressGitignore();
    case ProjectType::staticSite:
        break;
    }
    return genericGitignore();
}

QString ProjectFileTemplates::gitignore(const Stack *stack)
{
    if (!stack)
        return genericGitignore();
    if (const auto own = stack->gitignoreTemplate(); own && !own->isEmpty())
        return *own;
    return defaultGitignore(stack->projectType());
}

QString ProjectFileTemplates::env(
    const Stack *stack, const QString &projectName, const LocalDatabaseLogin::Login &login)
{
    if (!stack)
        return defaultEnv(ProjectType::staticSite, projectName, login);
    // The login plays no part here: only the project placeholders are filled, and any credentials
    // stay as the template has them.
    if (const auto own = stack->envTemplate(); own && !own->isEmpty())
        return fillEnvPlaceholders(*own, projectName);
    return defaultEnv(stack->projectType(), projectName, login);
}

QString ProjectFileTemplates::defaultEnv(
    ProjectType type, const QString &projectName, const LocalDatabaseLogin::Login &login)
{
    // One slug serves as host and database name, so "My Shop" gets the host my_shop.test and the
    // database my_shop.
    const QString slug = databaseSlug(projectName);
    switch (type) {
    case ProjectType::laravel:
    case ProjectType::tall:
        // User and password go through envValue because they can hold blanks or "#". ${APP_NAME}
        // is written literally, for the program that reads the .env to expand.
        return QStringLiteral("APP_NAME=\"") + projectName
            + QStringLiteral("\"\nAPP_ENV=local\nAPP_KEY=\nAPP_DEBUG=true\nAPP_URL=https://") + slug
            + QStringLiteral(".test\n\nLOG_CHANNEL=stack\nLOG_LEVEL=debug\n\nDB_CONNECTION=mysql\nDB_HOST=127.0.0.1\n"
                             "DB_PORT=3306\nDB_DATABASE=")
            + slug + QStringLiteral("\nDB_USERNAME=") + envValue(login.user) + QStringLiteral("\nDB_PASSWORD=")
            + envValue(login.password)
            + QStringLiteral("\n\nBROADCAST_DRIVER=log\nCACHE_DRIVER=file\nFILESYSTEM_DISK=local\n"
                             "QUEUE_CONNECTION=sync\nSESSION_DRIVER=file\nSESSION_LIFETIME=120\n\nMAIL_MAILER=log\n"
                             "MAIL_HOST=127.0.0.1\nMAIL_PORT=1025\nMAIL_USERNAME=null\nMAIL_PASSWORD=null\n"
                             "MAIL_ENCRYPTION=null\nMAIL_FROM_ADDRESS=\"")
            + sender + QStringLiteral("\"\nMAIL_FROM_NAME=\"${APP_NAME}\"");
    case ProjectType::wordpress:
        return QStringLiteral("# WordPress Environment Configuration\n# Used by wp-config.php when configured for "
                              "environment-based settings\n\nWP_ENV=development\nWP_HOME=https://")
            + slug + QStringLiteral(".test\nWP_SITEURL=${WP_HOME}\n\n# Database\nDB_NAME=") + slug
            + QStringLiteral("\nDB_USER=") + envValue(login.user) + QStringLiteral("\nDB_PASSWORD=")
            + envValue(login.password)
            + QStringLiteral("\nDB_HOST=127.0.0.1\nDB_PREFIX=wp_\n\n# Security Keys\n# AUTH_KEY=\n# SECURE_AUTH_KEY=\n"
                             "# LOGGED_IN_KEY=\n# NONCE_KEY=\n# AUTH_SALT=\n# SECURE_AUTH_SALT=\n# LOGGED_IN_SALT=\n"
                             "# NONCE_SALT=\n\n# Debug\nWP_DEBUG=true\nWP_DEBUG_LOG=true\nWP_DEBUG_DISPLAY=true\n"
                             "SCRIPT_DEBUG=true");
    case ProjectType::staticSite:
        break;
    }
    return QStringLiteral("# Environment\nNODE_ENV=development\n\n# Site\nSITE_URL=https://") + slug
        + QStringLiteral(".test\nSITE_NAME=\"") + projectName
        + QStringLiteral("\"\n\n# API Keys (add as needed)\n# API_KEY=\n# ANALYTICS_ID=");
}

QString ProjectFileTemplates::fillEnvPlaceholders(const QString &templateText, const QString &projectName)
{
    const QString slug = databaseSlug(projectName);
    QString text = templateText;
    // Later passes also scan the slugs inserted by earlier ones. A slug is lower case, so a
    // project name containing {{DB_NAME}} can't be taken for a placeholder.
    text.replace(QStringLiteral("{{PROJECT_NAME}}"), slug);
    text.replace(QStringLiteral("{{PROJECT_URL}}"), QStringLiteral("https://") + slug + QStringLiteral(".test"));
    text.replace(QStringLiteral("{{DB_NAME}}"), slug);
    return text;
}

bool ProjectFileTemplates::ensureGitignore(const QString &folder, ProjectType type)
{
    // Tested here although writeGitignore tests again, because that one answers an existing entry
    // with false, which would read as a failure.
    if (somethingAt(QDir(folder).filePath(QStringLiteral(".gitignore"))))
        return true;
    return writeGitignore(folder, type);
}

bool ProjectFileTemplates::writeGitignore(const QString &folder, ProjectType type)
{
    if (somethingAt(QDir(folder).filePath(QStringLiteral(".gitignore"))))
        return false;
    return writeNewGitignore(folder, defaultGitignore(type),
        QStringLiteral("Created .gitignore for ") + rawValue(type) + QStringLiteral(" project"));
}

bool ProjectFileTemplates::ensureThemeRepoGitignore(const QString &folder, bool nested)
{
    if (somethingAt(QDir(folder).filePath(QStringLiteral(".gitignore"))))
        return true;
    return writeNewGitignore(folder, nested ? nestedThemeRepoGitignore() : themeRepoGitignore(),
        QStringLiteral("Created .gitignore for WordPress theme repo"));
}

} // namespace tessary
