/*
 * Generates the steps for WordPress themes and plugins: installs through WP-CLI, a new starter
 * theme with its own repository, and a repository made from folders of a copied site. In both
 * repository flows the real files live in the repository and a symbolic link stands where
 * WordPress looks for them. The steps depend on their order, because git runs inside a folder that
 * an earlier step creates. linkedRepositorySteps settles its paths in shell code, since the copied
 * site does not exist yet when the steps are generated.
 */
#include "services/creation/steps/WordPressSteps.h"

#include "core/ListParsing.h"
#include "core/ShellQuote.h"
#include "models/WordPressLinkedFolder.h"
#include "services/build/ProjectFileTemplates.h"
#include "services/creation/steps/CreationRules.h"
#include "services/creation/steps/ProjectFileSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace tessary {

namespace {

// Both constants must name the same shell variable: the first is used to assign it, the second to
// read it. The double quotes in the second keep a path with spaces in one piece.
const QString contentVariable = QStringLiteral("tessary_content_dir");
const QString contentReference = QStringLiteral("\"$tessary_content_dir\"");

// A repository's own ".gitignore", written before its first commit so that nothing it ignores is
// committed.
QString themeRepoGitignoreCommand(bool nested)
{
    // The braces group the block of several lines into one command, so the callers can put it
    // between && operators.
    return QStringLiteral("{ ")
        + ProjectFileSteps::writeFileUnlessPresent(QStringLiteral(".gitignore"), QStringLiteral("GITIGNORE_EOF"),
            nested ? ProjectFileTemplates::nestedThemeRepoGitignore() : ProjectFileTemplates::themeRepoGitignore(),
            QStringLiteral(".gitignore"))
        + QStringLiteral("\n}");
}

QList<WordPressLinkedFolder> linkedFolders(const StepGenerationInput &input)
{
    QList<WordPressLinkedFolder> folders = WordPressLinkedFolder::folders(
        parseCommaList(input.sshCopyLinkedThemeNames), parseCommaList(input.sshCopyLinkedPluginNames));
    // Two or more folders share the repository, so each gets a subfolder made of its kind's
    // directory and its name. This also keeps a theme and a plugin of the same name apart. A
    // single folder keeps the subpath it came with.
    if (folders.size() >= 2)
        for (WordPressLinkedFolder &folder : folders)
            folder.repoSubpath = directoryName(folder.kind) + QLatin1Char('/') + folder.name;
    return folders;
}

} // namespace

QList<BuildStep> WordPressSteps::wordpressInstallSteps(const StepGenerationInput &input)
{
    if (!input.isWordPressStack)
        return {};
    const QStringList themes = parseWordPressInstallList(input.wordpressThemesToInstall);
    const QStringList plugins = parseWordPressInstallList(input.wordpressPluginsToInstall);
    QList<BuildStep> steps;
    // WordPress has one active theme at a time, so of the themes a, b and c only c gets
    // --activate. Plugins can be active side by side, so each of them gets it.
    for (qsizetype i = 0; i < themes.size(); ++i)
        steps.append(wordpressInstallStep(input, InstallKind::theme, themes[i], i == themes.size() - 1));
    for (const QString &plugin : plugins)
        steps.append(wordpressInstallStep(input, InstallKind::plugin, plugin, true));
    return steps;
}

BuildStep WordPressSteps::wordpressInstallStep(
    const StepGenerationInput &input, InstallKind kind, const QString &entry, bool activate)
{
    const bool theme = kind == InstallKind::theme;
    const QString verb = theme ? QStringLiteral("theme") : QStringLiteral("plugin");
    const QString activation = activate ? QStringLiteral(" --activate") : QString();
    // The shell does not expand a tilde inside quotes, and the path is quoted below, so
    // ~/themes/a.zip is given its home folder here. The step's description keeps the entry as it
    // was typed.
    const QString target = entry.startsWith(QLatin1Char('~')) ? QDir::homePath() + entry.mid(1) : entry;
    const QString name = CreationRules::installItemName(entry);
    BuildStep step(theme ? QObject::tr("Install theme %1").arg(name) : QObject::tr("Install plugin %1").arg(name),
        theme ? QStringLiteral("paintbrush") : QStringLiteral("puzzlepiece.extension"),
        QStringLiteral("wp ") + verb + QStringLiteral(" install ") + entry + activation,
        CreationRules::wpCliPrefix() + verb + QStringLiteral(" install ") + shellQuote(target) + activation,
        input.configuration.projectFolderPath());
    step.isOptional = true;
    return step;
}

QList<BuildStep> WordPressSteps::themeRepositorySteps(
    const StepGenerationInput &input, const BuildConfiguration::SymlinkSettings &settings)
{
    const QString projectFolder = input.configuration.projectFolderPath();
    const QString repository = settings.linkPath();
    const QString folderName = settings.repoFolderName.isEmpty() ? settings.themeName : settings.repoFolderName;
    const QString link = QDir(projectFolder).filePath(settings.themeRelativePath());
    const QString themes = QFileInfo(link).path();
    // An empty command would succeed without doing anything, and the git step would then look for
    // a folder that was never made. A command that fails with a reason stops that.
    const QString starter = input.starterThemeCommand.isEmpty()
        ? CreationRules::refusingCommand(QObject::tr("The starter theme could not be prepared."))
        : input.starterThemeCommand;

    QList<BuildStep> steps;
    steps.append(BuildStep(QObject::tr("Create Theme Repository"), QStringLiteral("folder.badge.plus"),
        QObject::tr("Create %1 theme at %2/%3")
            .arg(settings.themeName, QFileInfo(QDir::cleanPath(settings.targetDirectory)).fileName(), folderName),
        starter, projectFolder));
    // The && chain reaches the commit only when the repository, its ignore file and the staging
    // have all succeeded. The step runs in the repository folder, so the starter command must have
    // created it.
    steps.append(
        BuildStep(QObject::tr("Initialize Theme Git"), QStringLiteral("point.3.filled.connected.trianglepath.dotted"),
            QObject::tr("Initialize git repository in theme folder"),
            QStringLiteral("git init -b ") + shellQuote(input.configuration.gitSettings.initialBranch)
                + QStringLiteral(" && ") + themeRepoGitignoreCommand(false)
                + QStringLiteral(" && git add -A && git commit -m \"Initial theme setup\""),
            repository));
    const QString quotedLink = shellQuote(link);
    // Both tests are needed because -e follows links and misses a dangling one. The old entry has
    // to go first: with a folder at that path, ln -s would put the new link inside it. A real
    // theme folder found there is deleted with its contents, while for a link only the link itself
    // is removed.
    steps.append(BuildStep(QObject::tr("Symlink Theme"), QStringLiteral("link.circle.fill"),
        QObject::tr("Link wp-content/themes/%1 → repo").arg(settings.themeName),
        QStringLiteral("mkdir -p ") + shellQuote(themes) + QStringLiteral(" && if [ -e ") + quotedLink
            + QStringLiteral(" ] || [ -L ") + quotedLink + QStringLiteral(" ]; then rm -rf ") + quotedLink
            + QStringLiteral("; fi && ln -s ") + shellQuote(repository) + QLatin1Char(' ') + quotedLink,
        projectFolder));
    return steps;
}

QList<BuildStep> WordPressSteps::linkedRepositorySteps(const StepGenerationInput &input)
{
    const QList<WordPressLinkedFolder> folders = linkedFolders(input);
    const QString repository = input.linkedRepoPath;
    const QString quotedRepository = shellQuote(repository);
    const QString repositoryShown = CreationRules::abbreviatingHome(repository);
    const QString projectFolder = input.configuration.projectFolderPath();
    const QString standardContent = shellQuote(QDir(projectFolder).filePath(QStringLiteral("wp-content")));
    const QString bedrockContent = shellQuote(QDir(projectFolder).filePath(QStringLiteral("web/app")));
    // The project's wp-content folder is used unless it is missing and web/app exists. Every
    // folder's command repeats this text, so none depends on a variable set by an earlier step.
    const QString contentPrefix = contentVariable + QLatin1Char('=') + standardContent + QStringLiteral("; if [ ! -d ")
        + contentReference + QStringLiteral(" ] && [ -d ") + bedrockContent + QStringLiteral(" ]; then ")
        + contentVariable + QLatin1Char('=') + bedrockContent + QStringLiteral("; fi; ");
    // The quoted variable and the quoted rest of the path touch, so the shell reads them as one
    // word.
    auto destination = [](const WordPressLinkedFolder &folder) -> QString {
        return contentReference + QLatin1Char('/')
            + shellQuote(directoryName(folder.kind) + QLatin1Char('/') + folder.name);
    };
    // Joined with ||, these tests ask whether at least one of the chosen folders has been linked
    // already.
    QStringList linkTests;
    for (const auto &folder : folders)
        linkTests.append(QStringLiteral("[ -L ") + destination(folder) + QStringLiteral(" ]"));
    const QString linkTest = linkTests.join(QStringLiteral(" || "));

    QList<BuildStep> steps;
    QStringList names;
    for (const auto &folder : folders) {
        names.append(folder.name);
        const QString source = WordPressLinkedFolder::sourcePath(repository, folder.repoSubpath);
        const QString quotedSource = shellQuote(source);
        const QString dest = destination(folder);
        const QString kindName
            = folder.kind == WordPressLinkedFolderKind::theme ? QStringLiteral("theme") : QStringLiteral("plugin");
        // The link test comes first because -d is also true for a link to a folder; this way a
        // repeated run reports the link and succeeds. The test for an existing target comes before
        // the move, since mv would otherwise put the folder inside it.
        QString command = contentPrefix + QStringLiteral("if [ -L ") + dest + QStringLiteral(" ]; then echo ")
            + shellQuote(folder.name + QStringLiteral(" is already linked.")) + QStringLiteral("; elif [ ! -d ") + dest
            + QStringLiteral(" ]; then echo ")
            + shellQuote(QStringLiteral("No ") + kindName + QStringLiteral(" folder named ") + folder.name
                + QStringLiteral(" in the copy."))
            + QStringLiteral(" >&2; (exit 1); elif [ -e ") + quotedSource + QStringLiteral(" ]; then echo ")
            + shellQuote(CreationRules::abbreviatingHome(source) + QStringLiteral(" already exists."))
            + QStringLiteral(" >&2; (exit 1); ");
        // An existing repository folder is accepted only if a link shows that these steps have
        // begun filling it. For folders A and B, A's step finds no repository and creates it; B's
        // step finds it, sees A's link and goes on. When the folder is to become the repository
        // itself, the test before this one has already covered the case.
        if (source != repository)
            command += QStringLiteral("elif [ -e ") + quotedRepository + QStringLiteral(" ] && ! { ") + linkTest
                + QStringLiteral("; }; then echo ") + shellQuote(repositoryShown + QStringLiteral(" already exists."))
                + QStringLiteral(" >&2; (exit 1); ");
        // Only the parent is created, so mv gives the folder its new name instead of placing it
        // inside an existing one. The link is made only after the move has succeeded.
        command += QStringLiteral("else mkdir -p ") + shellQuote(QFileInfo(source).path()) + QStringLiteral(" && mv ")
            + dest + QLatin1Char(' ') + quotedSource + QStringLiteral(" && ln -s ") + quotedSource + QLatin1Char(' ')
            + dest + QStringLiteral("; fi");
        steps.append(
            BuildStep(QObject::tr("Move %1 to the repo").arg(folder.name), QStringLiteral("folder.badge.gearshape"),
                QObject::tr("%1 → %2, linked back in its place")
                    .arg(WordPressLinkedFolder::installRelativePath(folder.kind, folder.name, input.wordpressLayout),
                        CreationRules::abbreviatingHome(source)),
                command, projectFolder));
    }
    const QString message = QStringLiteral("Copy of ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from ")
        + input.sshCopyHost.trimmed();
    // This comes after all the moves, so that one commit holds every folder. A failed commit, for
    // instance when git has no user name, prints a note and the step still succeeds; a failed init
    // or add makes it fail. If .git is already there, nothing is changed.
    steps.append(BuildStep(QObject::tr("Start the Git repository"),
        QStringLiteral("point.3.filled.connected.trianglepath.dotted"),
        QObject::tr("git init in %1").arg(repositoryShown),
        QStringLiteral("if [ -d .git ]; then echo 'The repo already exists.'; else git init -b ")
            + shellQuote(input.configuration.gitSettings.initialBranch) + QStringLiteral(" && ")
            + themeRepoGitignoreCommand(folders.size() >= 2) + QStringLiteral(" && git add -A && { git commit -q -m ")
            + shellQuote(message)
            + QStringLiteral(" || echo 'Skipped the first commit — commit it yourself once git knows your name and "
                             "email.'; }; fi"),
        repository));
    return steps;
}

} // namespace tessary
