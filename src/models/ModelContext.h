#pragma once

#include "models/FetchDescriptor.h"
#include "models/Record.h"
#include "models/RecordSchema.h"
#include "models/StoreError.h"
#include "models/StoreModels.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>

namespace tessary {

// The store and its one context: an SQLite file "default.store" (WAL journal, foreign keys on) in a
// folder the caller chooses, or a private in-memory database for tests.
//
// - insert() takes ownership of a new record; remove() marks a record for deletion; neither touches
//   the file. save() writes every pending insert, change and deletion in one transaction; when it
//   fails the transaction is rolled back and everything stays pending, so nothing is lost.
// - Only the columns a record changed are written. Delete rules live in the file as foreign keys
//   (ON DELETE CASCADE / SET NULL) and are mirrored on the objects already loaded when a save deletes.
// - fetch() returns the one object per stored row (an identity map), with unsaved changes taken into
//   account: while changes are pending, a fetch runs against them inside a savepoint that is rolled
//   back, so filters and sort orders see exactly what a save would write. A fetch that meets damage
//   part-way fails (queryFailed); it never passes off the rows before the damage as the answer.
// - recordsChanged(entity) is emitted for every insertion, deletion and property write of a record
//   of that type, and for records changed by a save's delete rules; each record also emits its own
//   changed(property). Everything lives on the thread that opened the store (the GUI thread).
class ModelContext : public QObject
{
    Q_OBJECT

public:
    using OpenResult = std::expected<std::unique_ptr<ModelContext>, StoreError>;

    static QString storeFileName() { return QStringLiteral("default.store"); }

    // Opens (creating when needed) folder/"default.store" and brings its schema up to date. An existing
    // file is checked first (SQLite's quick check, its schema version, its tables): a damaged one, one
    // that lost a table, one of another program or of a newer version is refused and left byte for
    // byte as it was, its "-wal" and "-shm" included, so that a copy of the store can replace it.
    static OpenResult open(const QString &folder, const QList<const RecordSchema *> &models = storeModels());
    static OpenResult openInMemory(const QList<const RecordSchema *> &models = storeModels());

    ~ModelContext() override;

    // The store file; empty in memory.
    QString filePath() const { return m_filePath; }
    // The connection, for the store's copies (online backup through its sqlite3 handle).
    QSqlDatabase database() const;
    int schemaVersion() const { return m_schemaVersion; }

    // Takes ownership; a record already in this context is left as it is, except that one marked for
    // deletion is kept after all. A removed record inserted again is kept. Records it refers to that are
    // in no context yet are inserted with it.
    void insert(Record *record);
    template <typename T> T *insert(std::unique_ptr<T> record)
    {
        T *raw = record.release();
        insert(raw);
        return raw;
    }
    // Marks for deletion at the next save; a record inserted since the last save is simply dropped
    // (it is destroyed later, like every deleted record).
    void remove(Record *record);

    bool hasChanges() const;
    std::expected<void, StoreError> save();

    template <typename T> std::expected<QList<T *>, StoreError> fetch(const FetchDescriptor &descriptor = {})
    {
        auto records = fetchRecords(T::entity(), descriptor);
        if (!records)
            return std::unexpected(records.error());
        QList<T *> typed;
        typed.reserve(records->size());
        for (Record *record : *records)
            typed.append(static_cast<T *>(record));
        return typed;
    }

    template <typename T> std::expected<qsizetype, StoreError> fetchCount(const Predicate &predicate = {})
    {
        return fetchCount(T::entity(), predicate);
    }

    // The record with this identity, or null when there is none (or it is deleted).
    template <typename T> T *find(const QUuid &id) { return static_cast<T *>(find(T::entity(), id)); }

    std::expected<QList<Record *>, StoreError> fetchRecords(
        const RecordSchema &schema, const FetchDescriptor &descriptor);
    std::expected<qsizetype, StoreError> fetchCount(const RecordSchema &schema, const Predicate &predicate);
    Record *find(const RecordSchema &schema, const QUuid &id);

Q_SIGNALS:
    void recordsChanged(const QString &entityName);
    // A save committed.
    void didSave();

private:
    friend class Record;

    ModelContext(QString connectionName, QString filePath, QList<const RecordSchema *> models);
    static OpenResult openConnection(
        const QString &databaseName, const QString &filePath, const QList<const RecordSchema *> &models);

    std::expected<void, StoreError> migrate();
    // `ruleTargets`, when given, collects the entity names of the rows the deletions' rules change.
    std::expected<void, StoreError> writePending(QSet<QString> *ruleTargets = nullptr);
    std::expected<void, StoreError> execute(const QString &sql, StoreError::Kind kind);
    // Runs one SELECT with the pending changes visible and hands its rows to `readRows`.
    std::expected<void, StoreError> runQuery(
        const QString &sql, const QVariantList &bindings, const std::function<void(class QSqlQuery &)> &readRows);
    void finishSave(QSet<QString> touched);
    void applyDeleteRules(QHash<const RecordSchema *, QSet<QUuid>> deleted, QList<Record *> &gone);

    Record *materialize(const RecordSchema &schema, const QUuid &id, const class QSqlQuery &row);
    void recordDidChange(Record *record, int column);
    void restoreReferencesTo(const Record &record);
    void forget(Record *record);

    QString m_connectionName;
    QString m_filePath;
    QList<const RecordSchema *> m_models;
    int m_schemaVersion = 0;

    QHash<const RecordSchema *, QHash<QUuid, Record *>> m_registered;
    QList<Record *> m_inserted;
    QList<Record *> m_changed;
    QList<Record *> m_deleted;
};

} // namespace tessary
