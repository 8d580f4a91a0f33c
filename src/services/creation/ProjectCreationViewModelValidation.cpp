/*
 * Answers the wizard's yes-or-no questions from the current state: whether the name, target,
 * tools, repository address and server input will do, and which folders of a copied WordPress site
 * move into a linked repo. The required tools come from one helper, so the check and the lists of
 * missing and outdated tools agree on what is required. The linked repo's name, path and message
 * build on each other, starting from the comma-separated theme and plugin names. What the server
 * listing doesn't tell is treated as unknown, not as an error.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/ListParsing.h"
#include "core/TextScan.h"
#include "models/ValetHost.h"
#include "models/VersionComparison.h"
#include "services/build/BuildConfigurationChecks.h"
#include "services/creation/steps/CreationRules.h"
#include "services/herd/ValetHostFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tessary {

namespace {

struct ChosenFolder
{
    WordPressLinkedFolderKind kind;
    QString name;
};

// Turns the two comma-separated texts into one list. A repeated name is kept once, at its first
// place, so the size of the result can be used to tell whether a single folder was chosen.
QList<ChosenFolder> chosenFolders(const QString &themeNames, const QString &pluginNames)
{
    QList<ChosenFolder> chosen;
    QSet<QString> seen;
    for (const WordPressLinkedFolder &folder :
        WordPressLinkedFolder::folders(parseCommaList(themeNames), parseCommaList(pluginNames))) {
        if (seen.contains(folder.name))
            continue;
        seen.insert(folder.name);
        chosen.append({ folder.kind, folder.name });
    }
    return chosen;
}

std::optional<QStringList> requiredToolIds(StackProfile profile)
{
    switch (profile) {
    case StackProfile::laravelFull:
        return QStringList { QStringLiteral("laravel"), QStringLiteral("composer"), QStringLiteral("npm"),
            QStringLiteral("git") };
    case StackProfile::laravelAPI:
        return QStringList { QStringLiteral("laravel"), QStringLiteral("composer"), QStringLiteral("git") };
    case StackProfile::wordpressTheme:
    case StackProfile::wordpressPlugin:
        return QStringList { QStringLiteral("wp"), QStringLiteral("git") };
    case StackProfile::custom:
        return QStringList { QStringLiteral("git") };
    }
    // Reached only for a value outside the enumerators; callers take it as no requirement.
    return std::nullopt;
}

} // namespace

bool ProjectCreationViewModel::isProjectNameAcceptable() const
{
    const QString &name = m_configuration.projectName;
    if (name.isEmpty())
        return false;
    // An imported folder already has its name on disk, so it only has to be non-empty; a new
    // folder must also pass the plain-name rule.
    return m_source == ProjectSource::importFolder || CreationRules::isPlainName(name);
}

// Goes from name to target folder to tools. Before detection has filled the tool list, a stack
// that requires tools fails here, and a restored draft then waits in the configuring step.
bool ProjectCreationViewModel::isConfigurationValid() const
{
    if (!isProjectNameAcceptable())
        return false;
    if (targetDirectoryError(m_configuration, m_source == ProjectSource::importFolder))
        return false;
    return hasRequiredTools();
}

namespace {

// No value means that nothing is required, which holds for each source except a stack in stack
// mode. A selected stack brings its own list; the profile is asked only when there is no stack.
std::optional<QStringList> requiredTools(
    ProjectSource source, ProjectStartMode mode, const Stack *stack, StackProfile profile)
{
    if (source != ProjectSource::stack || mode != ProjectStartMode::stack)
        return std::nullopt;
    if (stack)
        return stack->requiredTools();
    return requiredToolIds(profile);
}

} // namespace

bool ProjectCreationViewModel::hasRequiredTools() const
{
    const auto required = requiredTools(m_source, m_startMode, m_selectedStack, m_configuration.stackProfile);
    if (!required)
        return true;
    QSet<QString> installed;
    for (const ResolvedPlugin &tool : m_availablePlugins)
        if (tool.state.isInstalled)
            installed.insert(tool.plugin.id);
    // An id that the tool list doesn't hold counts as not installed. An empty requirement list
    // passes.
    return std::all_of(required->begin(), required->end(), [&](const QString &id) { return installed.contains(id); });
}

QList<ResolvedPlugin> ProjectCreationViewModel::missingRequiredTools() const
{
    const auto required = requiredTools(m_source, m_startMode, m_selectedStack, m_configuration.stackProfile);
    QList<ResolvedPlugin> missing;
    if (!required)
        return missing;
    for (const ResolvedPlugin &tool : m_availablePlugins)
        if (!tool.state.isInstalled && required->contains(tool.plugin.id))
            missing.append(tool);
    return missing;
}

QList<ResolvedPlugin> ProjectCreationViewModel::outdatedRequiredTools() const
{
    const auto required = requiredTools(m_source, m_startMode, m_selectedStack, m_configuration.stackProfile);
    QList<ResolvedPlugin> outdated;
    if (!required)
        return outdated;
    for (const ResolvedPlugin &tool : m_availablePlugins) {
        // Without both a minimum and a readable installed version there is nothing to compare, so
        // the tool is not reported.
        if (!tool.state.isInstalled || !required->contains(tool.plugin.id) || !tool.plugin.minimumVersion
            || !tool.state.installedVersion)
            continue;
        // Strictly lower: with a minimum of 2.2.0, an installed 2.1.9 is listed and 2.2.0 is not.
        if (compareVersions(*tool.state.installedVersion, *tool.plugin.minimumVersion) < 0)
            outdated.append(tool);
    }
    return outdated;
}

std::optional<QString> ProjectCreationViewModel::nonEmptyTrimmed(const QString &value)
{
    const QString trimmed = trimBlanks(value).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The text field is the only store of the choice, so the list is parsed, changed and joined again.
// With "a, b", toggling b leaves "a" and toggling c gives "a, b, c".
void ProjectCreationViewModel::toggleLinkedFolder(const QString &name, WordPressLinkedFolderKind kind)
{
    const bool theme = kind == WordPressLinkedFolderKind::theme;
    QStringList names = parseCommaList(theme ? m_sshCopyLinkedThemeNames : m_sshCopyLinkedPluginNames);
    if (const qsizetype index = names.indexOf(name); index >= 0)
        names.removeAt(index);
    else
        names.append(name);
    const QString text = names.join(QStringLiteral(", "));
    if (theme)
        setSshCopyLinkedThemeNames(text);
    else
        setSshCopyLinkedPluginNames(text);
}

bool ProjectCreationViewModel::isSshCopyInputComplete() const
{
    return !trimBlanks(m_sshCopyHost).isEmpty() && !trimBlanks(m_sshCopyUser).isEmpty()
        && !trimBlanks(m_sshCopyRemotePath).isEmpty();
}

bool ProjectCreationViewModel::keepsLinkedRepo() const
{
    // The keep option alone isn't enough: it can still be set after the source changes or the Git
    // option is turned off.
    return m_source == ProjectSource::copyFromServer && m_sshCopyInitGitRepo && m_sshCopyKeepsLinkedRepo;
}

// A typed name wins. Otherwise a single chosen folder lends its name; with none or several there
// is no obvious name, and the empty result makes the validation ask for one.
QString ProjectCreationViewModel::linkedRepoFolderName() const
{
    if (const QString typed = trimBlanks(m_sshCopyLinkedRepoFolderName).toString(); !typed.isEmpty())
        return typed;
    const QList<ChosenFolder> chosen = chosenFolders(m_sshCopyLinkedThemeNames, m_sshCopyLinkedPluginNames);
    return chosen.size() == 1 ? chosen.first().name : QString();
}

QString ProjectCreationViewModel::linkedRepoPath() const
{
    const QString parent = CreationRules::expandingTilde(trimBlanks(m_sshCopyLinkedRepoDirectory).toString());
    const QString name = linkedRepoFolderName();
    if (name.isEmpty())
        return parent;
    // Avoids a double slash: "/srv/themes/" and "/srv/themes" both give "/srv/themes/shop".
    if (parent.endsWith(QLatin1Char('/')))
        return parent + name;
    return parent + QLatin1Char('/') + name;
}

bool ProjectCreationViewModel::canKeepLinkedRepo() const
{
    // The empty key holds the listing of the remote root. Once it is loaded, a root with no
    // recognised layout rules the repo out and a standard one allows it. Another layout, or a root
    // not loaded yet, depends on whether the themes have been listed.
    const auto root = m_remoteTreeChildren.constFind(QString());
    if (root != m_remoteTreeChildren.constEnd()) {
        const QList<WordPressLayout> layouts = CreationRules::layoutsInRemoteRoot(*root);
        if (layouts.isEmpty())
            return false;
        if (layouts.first() == WordPressLayout::standard)
            return true;
    }
    if (m_remoteLinkedFolderNames.isEmpty())
        return false;
    return m_remoteLinkedFolderNames.contains(WordPressLinkedFolderKind::theme);
}

// The layout found along with the linked folders takes precedence over the one read from the root
// listing. Standard is the answer while neither is known.
WordPressLayout ProjectCreationViewModel::wordpressLayout() const
{
    if (m_remoteLinkedFoldersLayout)
        return *m_remoteLinkedFoldersLayout;
    const auto root = m_remoteTreeChildren.constFind(QString());
    if (root != m_remoteTreeChildren.constEnd())
        return CreationRules::layoutsInRemoteRoot(*root).value(0, WordPressLayout::standard);
    return WordPressLayout::standard;
}

// Returns the first problem found, or no value when the repo can be made. Names are checked before
// the path is built from them, and the disk is looked at last.
std::optional<QString> ProjectCreationViewModel::linkedRepoValidationMessage() const
{
    const QList<ChosenFolder> chosen = chosenFolders(m_sshCopyLinkedThemeNames, m_sshCopyLinkedPluginNames);
    if (chosen.isEmpty())
        return tr("Choose the themes or plugins to keep in the repo.");
    for (const ChosenFolder &folder : chosen)
        if (!CreationRules::isValidFolderName(folder.name))
            return tr("%1 isn't a folder name. It can't contain slashes or start with a dot.").arg(folder.name);
    for (const ChosenFolder &folder : chosen) {
        const auto listed = m_remoteLinkedFolderNames.constFind(folder.kind);
        // A kind that was never listed passes, since its folders on the server aren't known.
        if (listed != m_remoteLinkedFolderNames.constEnd() && !listed->contains(folder.name))
            return folder.kind == WordPressLinkedFolderKind::theme
                ? tr("There's no theme named %1 on the server.").arg(folder.name)
                : tr("There's no plugin named %1 on the server.").arg(folder.name);
    }
    const QString folderName = linkedRepoFolderName();
    if (folderName.isEmpty())
        return tr("Name the repo's folder.");
    if (!CreationRules::isValidFolderName(folderName))
        return tr("A folder name can't contain slashes or start with a dot.");
    if (!QDir::isAbsolutePath(CreationRules::expandingTilde(trimBlanks(m_sshCopyLinkedRepoDirectory).toString())))
        return tr("Choose where the repo goes.");
    for (const ChosenFolder &folder : chosen) {
        // Both layouts are tried, so the result doesn't depend on which one has been detected so
        // far.
        for (const WordPressLayout layout : { WordPressLayout::standard, WordPressLayout::bedrock }) {
            const QString path = WordPressLinkedFolder::installRelativePath(folder.kind, folder.name, layout);
            // The first test finds the folder itself among the excludes, the second finds a parent
            // of it.
            if (m_sshCopyExcludes.contains(path) || isExcluded(path))
                return tr("%1 is unchecked in What to copy, so there's nothing to move.").arg(path);
        }
    }
    const QString path = linkedRepoPath();
    // A symlink whose target is gone doesn't count as existing, so it needs its own test to be
    // seen as taking the name.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    // A folder left by an earlier attempt at this same path may be used again.
    if (m_linkedRepoFromEarlierAttempt && m_linkedRepoFromEarlierAttempt->toLocalFile() == path)
        return std::nullopt;
    return tr("%1 already exists. Choose another folder name.").arg(CreationRules::abbreviatingHome(path));
}

bool ProjectCreationViewModel::isExcluded(const QString &relativePath) const
{
    // The added slash keeps the match to whole folder names: "wp-content/themes" covers
    // "wp-content/themes/shop", but "wp-content/themes/sh" doesn't. An entry equal to the path
    // isn't matched here.
    return std::any_of(m_sshCopyExcludes.begin(), m_sshCopyExcludes.end(),
        [&](const QString &entry) { return relativePath.startsWith(entry + QLatin1Char('/')); });
}

bool ProjectCreationViewModel::isRemoteUrlValid() const
{
    const QString url = m_configuration.gitSettings.remoteUrl.trimmed();
    if (url.isEmpty())
        return false;
    // Looks only at the form of the text and contacts nothing. The ".git" ending also lets through
    // a local path such as "/repos/site.git".
    return url.startsWith(QStringLiteral("http://")) || url.startsWith(QStringLiteral("https://"))
        || url.startsWith(QStringLiteral("git@")) || url.startsWith(QStringLiteral("ssh://"))
        || url.endsWith(QStringLiteral(".git"));
}

bool ProjectCreationViewModel::isLocalHostInstalled() const
{
    const std::optional<ValetHost> host = ValetHost::hostForRuntimeId(m_selectedRuntimeId);
    // Hosts other than Herd are looked up through their files. Herd, and runtimes with no such
    // host, are answered from the tool list, so the result is false until that list has been
    // filled.
    if (host && !host->isHerd())
        return ValetHostFiles::isInstalled(*host);
    const auto herd = std::find_if(m_availablePlugins.begin(), m_availablePlugins.end(),
        [](const ResolvedPlugin &tool) { return tool.plugin.id == QStringLiteral("herd"); });
    return herd != m_availablePlugins.end() && herd->state.isInstalled;
}

bool ProjectCreationViewModel::isWordPressStack() const
{
    return m_source == ProjectSource::stack && m_startMode == ProjectStartMode::stack && m_selectedStack
        && m_selectedStack->projectType() == ProjectType::wordpress;
}

} // namespace tessary
