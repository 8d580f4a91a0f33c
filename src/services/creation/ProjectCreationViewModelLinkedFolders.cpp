/*
 * Finds the theme and plugin folders of a WordPress site on the server so that they can be offered
 * for linking. loadRemoteLinkedFolders copies the connection fields into a query, raises the
 * loading flag and launches listLinkedFolders, which tries the layouts in turn and writes its
 * result back to the model. The generation number in the query ties the answer to the input it was
 * asked for.
 */
#include "services/creation/ProjectCreationViewModel.h"

#include "core/FireAndForget.h"
#include "core/ListParsing.h"
#include "core/TextScan.h"
#include "services/creation/steps/CreationRules.h"
#include "services/creation/steps/ServerCopySteps.h"

namespace tessary {

namespace {

using Listing = QList<FileSyncService::RemoteDirectoryEntry>;
using FolderNames = QMap<WordPressLinkedFolderKind, QStringList>;

// What one listing needs, copied when it starts: the fields may change while it waits.
struct LinkedFolderQuery
{
    QString host;
    QString user;
    int port = 22;
    std::optional<QString> password;
    std::optional<QString> keyPath;
    std::optional<QString> jumpHosts;
    QString remoteRoot;
    // Listings the model already holds, keyed by path relative to remoteRoot; the empty key is the
    // root itself.
    QMap<QString, Listing> knownListings;
    QList<WordPressLayout> layouts;
    int generation = 0;
};

// The model is held weakly and checked after each wait, but fileSync is a plain pointer and must
// outlive the listing.
QCoro::Task<void> listLinkedFolders(
    QPointer<ProjectCreationViewModel> model, FileSyncService *fileSync, LinkedFolderQuery query)
{
    FolderNames found;
    std::optional<WordPressLayout> foundLayout;
    for (const WordPressLayout layout : query.layouts) {
        FolderNames names;
        for (const WordPressLinkedFolderKind kind :
            { WordPressLinkedFolderKind::theme, WordPressLinkedFolderKind::plugin }) {
            const QString relativePath = contentDirectory(layout) + QLatin1Char('/') + directoryName(kind);
            std::optional<Listing> listing;
            if (const auto known = query.knownListings.constFind(relativePath);
                known != query.knownListings.constEnd()) {
                listing = *known;
            } else {
                listing = co_await fileSync->listRemoteDirectory(query.host, query.user, query.port, query.password,
                    query.keyPath, query.jumpHosts, query.remoteRoot, relativePath);
                if (!model)
                    co_return;
            }
            // A failed listing ends this layout. If themes fail, names stays empty and the next
            // layout is tried; if only plugins fail, the themes found still make the layout count.
            if (!listing)
                break;
            QStringList folders;
            for (const FileSyncService::RemoteDirectoryEntry &entry : *listing)
                if (entry.isDirectory)
                    folders.append(entry.name);
            names.insert(kind, folders);
        }
        if (!names.isEmpty() && names.contains(WordPressLinkedFolderKind::theme)) {
            found = names;
            foundLayout = layout;
            break;
        }
    }

    // An answer for an older generation is dropped whole, and the loading flag is left alone too.
    if (!model || model->serverCopyGeneration() != query.generation)
        co_return;
    model->setIsLoadingRemoteLinkedFolders(false);
    // Finding nothing does not wipe out a layout found earlier.
    if (!foundLayout && model->remoteLinkedFoldersLayout())
        co_return;
    model->setRemoteLinkedFolderNames(found);
    model->setRemoteLinkedFoldersLayout(foundLayout);
    const QStringList themes = found.value(WordPressLinkedFolderKind::theme);
    // Fills in the theme only when there is no choice to make: both fields are blank and the
    // server has exactly one theme folder. With two, the field stays blank.
    if (parseCommaList(model->sshCopyLinkedThemeNames()).isEmpty()
        && parseCommaList(model->sshCopyLinkedPluginNames()).isEmpty() && themes.size() == 1)
        model->setSshCopyLinkedThemeNames(themes.first());
}

} // namespace

FileSyncService &ProjectCreationViewModel::fileSyncService() const
{
    return m_collaborators.fileSync ? *m_collaborators.fileSync : FileSyncService::shared();
}

QStringList ProjectCreationViewModel::copyExcludeList() const
{
    return ServerCopySteps::serverCopyExcludes(stepGenerationInput());
}

void ProjectCreationViewModel::loadRemoteLinkedFolders()
{
    if (!isSshCopyInputComplete() || m_isLoadingRemoteLinkedFolders)
        return;

    LinkedFolderQuery query;
    // A root listing that is already loaded narrows the layouts to try, and if it shows none, no
    // request is made. Without it both are tried, standard first.
    if (const auto root = m_remoteTreeChildren.constFind(QString()); root != m_remoteTreeChildren.constEnd()) {
        query.layouts = CreationRules::layoutsInRemoteRoot(*root);
        if (query.layouts.isEmpty())
            return;
    } else {
        query.layouts = { WordPressLayout::standard, WordPressLayout::bedrock };
    }

    // Raised before the launch, so that a repeated call returns at the check above instead of
    // starting a second listing.
    setIsLoadingRemoteLinkedFolders(true);
    query.host = trimBlanks(m_sshCopyHost).toString();
    query.user = trimBlanks(m_sshCopyUser).toString();
    query.port = m_sshCopyPort;
    if (!m_sshCopyPassword.isEmpty())
        query.password = m_sshCopyPassword;
    query.keyPath = nonEmptyTrimmed(m_sshCopyKeyPath);
    query.jumpHosts = nonEmptyTrimmed(m_sshCopyJumpHost);
    query.remoteRoot = trimBlanks(m_sshCopyRemotePath).toString();
    query.knownListings = m_remoteTreeChildren;
    query.generation = m_serverCopyGeneration;
    fireAndForget(listLinkedFolders(QPointer<ProjectCreationViewModel>(this), &fileSyncService(), std::move(query)));
}

} // namespace tessary
