/*
 * Opens the project store and, if that fails, lets the user choose between quitting and starting
 * afresh. In the second case open() renames the old files, resets the remembered project count and
 * tries once more. A result without a value means the program should not go on; the flag in Opened
 * tells whether the store is a fresh replacement.
 */
#include "app/lifecycle/StoreContainer.h"

#include "app/lifecycle/ModalAlert.h"
#include "core/Log.h"
#include "models/ModelContext.h"
#include "services/store/DatabaseBackupService.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <optional>

namespace tessary {

namespace {

ModelContext::OpenResult openAt(const QString &storePath, bool inMemory)
{
    if (inMemory)
        return ModelContext::openInMemory();
    // ModelContext::open() is given the folder, not the store file itself.
    return ModelContext::open(QFileInfo(storePath).absolutePath());
}

} // namespace

QStringList StoreContainer::storeFiles(const QString &storePath)
{
    // SQLite keeps its shared-memory index and write-ahead log beside the database under these
    // suffixes. The three belong together: the log can hold committed changes that are not yet in
    // the main file.
    return { storePath, storePath + QStringLiteral("-shm"), storePath + QStringLiteral("-wal") };
}

void StoreContainer::setAside(const QString &storePath, const QString &stamp)
{
    // The side files may not exist, in which case the rename simply returns false. QFile::rename()
    // does not overwrite an existing target.
    for (const QString &file : storeFiles(storePath))
        QFile::rename(file, file + QStringLiteral(".backup-") + stamp);
}

QString StoreContainer::setAsideStamp(const QDateTime &when)
{
    // Year first and a 24-hour clock, so the names sort by time.
    return when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

std::optional<StoreContainer::Opened> StoreContainer::open(const Options &options)
{
    DatabaseBackupService &backups = options.backups ? *options.backups : DatabaseBackupService::shared();
    const QString storePath = options.inMemory ? QString() : backups.resolveStoreUrl();
    ModelContext::OpenResult first = openAt(storePath, options.inMemory);
    if (first)
        return Opened { std::move(*first), false };

    const StoreError error = first.error();
    Log::error(QStringLiteral("File System"), QStringLiteral("SQLite store failed to open: %1").arg(error.message()));
    ModalAlert ask;
    ask.style = ModalAlert::Style::critical;
    ask.messageText = QStringLiteral("Tessary couldn't open its database");
    ask.informativeText = QStringLiteral("The projects database could not be opened:\n\n") + error.message()
        + QStringLiteral("\n\nYour data has NOT been modified. This can happen after downgrading to an older version "
                         "of Tessary.\n\nYou can quit (and reinstall the latest version), or set the current database "
                         "aside and start fresh — the old database files are kept in the data folder so nothing is "
                         "lost.");
    ask.buttons = { QStringLiteral("Quit"), QStringLiteral("Set Database Aside & Start Fresh") };
    ask.cancelButton = 0;
    // Only index 1 touches the files; Quit, Escape and a closed alert leave them where they are.
    if (ask.run() != 1)
        return std::nullopt;

    // Taken once, so the file names and the message below carry the same stamp.
    const QString stamp = setAsideStamp(options.now ? options.now() : QDateTime::currentDateTime());
    const QString recorded = backups.storeUrl();
    setAside(recorded, stamp);
    // The fresh store is empty. With 7 still remembered, DataLossCheck would see 7 against 0 and
    // report a loss; with 0 remembered it does not.
    backups.setLastKnownProjectCount(0);

    ModelContext::OpenResult second = openAt(recorded, options.inMemory);
    if (!second) {
        Log::error(QStringLiteral("File System"),
            QStringLiteral("A fresh store failed to open: %1").arg(second.error().message()));
        ModalAlert gone;
        gone.style = ModalAlert::Style::critical;
        gone.messageText = QStringLiteral("Could not create a new database");
        gone.informativeText = QStringLiteral("Tessary will quit. The original database files were preserved "
                                              "(default.store.backup-")
            + stamp + QStringLiteral(").");
        // No buttons were set, so the alert shows a single "OK", and its result makes no
        // difference.
        gone.run();
        return std::nullopt;
    }
    return Opened { std::move(*second), true };
}

} // namespace tessary
