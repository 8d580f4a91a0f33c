#pragma once

#include "models/ProjectType.h"
#include "services/build/LocalDatabaseLogin.h"

#include <QString>

namespace tessary {

class Stack;

// The ".gitignore" and ".env" files new projects get: the default texts by project type, a stack's own
// templates where it has them, and the writers that give a folder a ".gitignore" when it has none. The
// texts are constants; the writers replace nothing that exists (a folder or a link of that name counts)
// and write through a temporary that replaces the target at once.
class ProjectFileTemplates
{
public:
    // The ".gitignore" texts: for Laravel and TALL projects, WordPress sites, anything else, and a
    // WordPress theme or plugin repository.
    static const QString &laravelGitignore();
    static const QString &wordPressGitignore();
    static const QString &genericGitignore();
    static const QString &themeRepoGitignore();
    // The theme-repository text matching dependency and build folders two levels down, for a repository
    // that holds its themes and plugins in subfolders.
    static const QString &nestedThemeRepoGitignore();

    // The project name in lower case with blanks as "_": the database name and local host name of the
    // ".env" texts.
    static QString databaseSlug(const QString &projectName);

    // The stack's own template when it has a non-empty one, else the default of its type (generic
    // without a stack).
    static QString gitignore(const Stack *stack);
    static QString defaultGitignore(ProjectType type);
    // The stack's own template with its placeholders filled in, else the type's default (a static
    // site's without a stack). The local database login fills the database lines.
    static QString env(const Stack *stack, const QString &projectName, const LocalDatabaseLogin::Login &login);
    static QString defaultEnv(ProjectType type, const QString &projectName, const LocalDatabaseLogin::Login &login);
    // "{{PROJECT_NAME}}" and "{{DB_NAME}}" become the database slug, "{{PROJECT_URL}}" https:// + the slug
    // + ".test"; exact, case-sensitive matches only.
    static QString fillEnvPlaceholders(const QString &templateText, const QString &projectName);

    // True when the folder holds a ".gitignore" afterwards.
    static bool ensureGitignore(const QString &folder, ProjectType type);
    // Writes the type's default; false, writing nothing, when something is there already or the write
    // failed (logged).
    static bool writeGitignore(const QString &folder, ProjectType type);
    // False only when a needed write failed.
    static bool ensureThemeRepoGitignore(const QString &folder, bool nested);
};

} // namespace tessary
