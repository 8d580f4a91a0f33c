/*
 * Keeps record objects in step with one SQLite store. Opening inspects the file, connects and
 * upgrades the tables in a transaction. After that, fetches hand out one object per identity,
 * while insert(), remove() and recordDidChange() only note what is pending. save() writes the
 * pending work in one transaction and then brings the loaded objects in line. Queries see pending
 * work too, because runQuery() writes it inside a savepoint and rolls it back. The registry and
 * the three pending lists are shared by all of this, so a record's state, context and place in
 * them must change together.
 */
#include "models/ModelContext.h"

#include "core/Log.h"
#include "core/UuidText.h"
#include "models/StoreMigration.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtGlobal>

#include <sqlite3.h>

namespace tessary {

namespace {

// Double quotes make SQLite take the text as an identifier even when it is a keyword. The names
// passed in come from a schema or were checked against one, so they go in as they are.
QString quoted(const QString &identifier)
{
    return u'"' + identifier + u'"';
}

QString sqlTypeName(SqlType type)
{
    switch (type) {
    case SqlType::integer:
        return QStringLiteral("INTEGER");
    case SqlType::text:
        return QStringLiteral("TEXT");
    case SqlType::blob:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// Used for CREATE TABLE and for ALTER TABLE ADD COLUMN alike. A cascading text column "a" that
// refers to table "b" becomes: "a" TEXT REFERENCES "b"("id") ON DELETE CASCADE. With foreign keys
// on, SQLite adds a REFERENCES column to an existing table only when its default is NULL, so a
// relationship column added later must carry no other default.
QString columnDefinition(const Column &column)
{
    QString sql = quoted(column.name) + u' ' + sqlTypeName(column.type);
    if (!column.defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + column.defaultSql;
    if (column.references) {
        sql += QStringLiteral(" REFERENCES ") + quoted(column.references().table()) + QStringLiteral("(\"id\")");
        sql += column.onDelete == DeleteRule::cascade ? QStringLiteral(" ON DELETE CASCADE")
                                                      : QStringLiteral(" ON DELETE SET NULL");
    }
    return sql;
}

// The order is a contract: "id" first, then the columns as the schema lists them. materialize()
// and the INSERT in writePending() both count on column i standing at position i + 1.
QString selectList(const RecordSchema &schema)
{
    QStringList names { QStringLiteral("\"id\"") };
    for (const Column &column : schema.columns())
        names.append(quoted(column.name));
    return names.join(u',');
}

StoreError sqlError(StoreError::Kind kind, const QSqlError &error)
{
    return StoreError { kind, error.text() };
}

// Asks the loaded object rather than the file, so the answer includes a reference that was changed
// but not saved yet.
std::optional<QUuid> referencedId(const Column &column, const Record &record)
{
    const QVariant value = column.read(record);
    if (value.isNull())
        return std::nullopt;
    return uuidFromText(value.toString());
}

// Gives each context its own Qt connection name; adding a connection under a name already in use
// would replace the earlier one.
int connectionCounter = 0;

const QString logCategory = QStringLiteral("Store");

// ---- Reading a store file as SQLite itself sees it ----

struct ConnectionCloser
{
    // A failed open can still hand out a handle that has to be closed, and closing a null one does
    // nothing.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// The driver wraps its native pointer in a QVariant, and the type name is compared first because
// the cast would be meaningless for another driver's handle. Null means the connection is not
// SQLite's. The pointer still belongs to the Qt connection and must not be closed by the caller.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// SQLite's own verdict that the file is not a sound database, as opposed to one it could not reach.
bool meansDamage(int code)
{
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

struct StepFailure
{
    int code = SQLITE_OK;
    QString text;
};

// Runs one statement and hands every row to `row`; a step that fails part-way fails the whole.
std::expected<void, StepFailure> eachRow(sqlite3 *db, const char *sql, const std::function<void(sqlite3_stmt *)> &row)
{
    // Stays null when preparing fails; sqlite3_finalize() accepts that, so both outcomes share the
    // clean-up below.
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
    }
    // The message is copied before the statement is finalized, since later calls on the connection
    // may replace it. On success the copy is simply dropped.
    StepFailure failure { rc, QString::fromUtf8(sqlite3_errmsg(db)) };
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return std::unexpected(failure);
    return {};
}

QString columnText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

// What an existing file holds, read without changing it.
struct StoreShape
{
    QSet<QString> tables;
    std::optional<int> version; // the highest recorded; none when there is no record of one
    bool brandNew() const { return tables.isEmpty(); }
};

std::expected<StoreShape, StepFailure> readShape(sqlite3 *db)
{
    StoreShape shape;
    // An underscore is a wildcard in LIKE, so it is escaped to stand for itself: "sqlite_sequence"
    // is left out as SQLite's own, while a table named "sqlitedata" would count.
    auto read
        = eachRow(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
            [&](sqlite3_stmt *row) { shape.tables.insert(columnText(row, 0)); });
    // Asking a file without this table would fail to prepare and look like an unreadable store;
    // leaving `version` empty lets checkShape() give the real reason.
    if (read && shape.tables.contains(QStringLiteral("schema_version")))
        read = eachRow(db, "SELECT MAX(version) FROM schema_version", [&](sqlite3_stmt *row) {
            // MAX over an empty table still yields one row, holding NULL, which
            // sqlite3_column_int() would turn into version 0.
            if (sqlite3_column_type(row, 0) != SQLITE_NULL)
                shape.version = sqlite3_column_int(row, 0);
        });
    if (!read)
        return std::unexpected(read.error());
    return shape;
}

// Damage overrides the caller's kind, so a corrupt page is reported the same way whether the
// inspection or the migration runs into it.
StoreError failureError(const StepFailure &failure, StoreError::Kind otherwise)
{
    return StoreError { meansDamage(failure.code) ? StoreError::Kind::damaged : otherwise, failure.text };
}

// Tells a table that is not there yet from one that was lost. For a file at version 3, a table
// listed by step 5 may be missing and will be created; one listed only by step 2 should exist
// already.
bool addedAfter(const QString &table, int version)
{
    for (const StoreMigration &step : storeMigrations())
        if (step.version > version && step.tables.contains(table))
            return true;
    return false;
}

// Whether this program may use the file as it is. A brand-new file is given every table; an existing
// one must be a store (it records its schema version) of a version this program knows, holding every
// table it should already have: a lost table made anew and empty would hide the loss of its records.
std::expected<void, StoreError> checkShape(const StoreShape &shape, const QList<const RecordSchema *> &models)
{
    using Kind = StoreError::Kind;
    if (shape.brandNew())
        return {};
    if (!shape.version)
        return std::unexpected(
            StoreError { Kind::damaged, QStringLiteral("The file holds tables but no record of a store version.") });
    const int current = currentStoreSchemaVersion();
    // Tested before the tables are compared, so a newer store that no longer has one of them is
    // reported as too new and not as damaged.
    if (*shape.version > current)
        return std::unexpected(StoreError { Kind::tooNew,
            QStringLiteral("Its schema version is %1; this version knows %2.").arg(*shape.version).arg(current) });
    for (const RecordSchema *schema : models)
        if (!shape.tables.contains(schema->table()) && !addedAfter(schema->table(), *shape.version))
            return std::unexpected(StoreError { Kind::damaged,
                QStringLiteral("Its table \"%1\" of %2 records is missing.")
                    .arg(schema->table(), schema->entityName()) });
    return {};
}

// Checks an existing store file before anything may change it: SQLite's quick check of every page,
// then checkShape(). Its own connection never checkpoints, so a refused file keeps every byte, its
// write-ahead log included. When no other connection has the file open it locks it exclusively,
// which keeps the log's index in private memory and so leaves "-shm" untouched too; otherwise it
// reads beside the others.
std::expected<void, StoreError> inspectStoreFile(const QString &path, const QList<const RecordSchema *> &models)
{
    using Kind = StoreError::Kind;
    // No file yet is no fault: the connection made afterwards creates it.
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray name = QFile::encodeName(path);
    const QString log = path + QStringLiteral("-wal");
    // Has to be noted before the connection is opened, because reading may create the log.
    const bool hadLog = QFileInfo::exists(log);
    // The first pass tries for an exclusive lock without waiting. Only when the file is busy does
    // a second pass, on a new connection, read it alongside the others.
    for (const bool alone : { true, false }) {
        sqlite3 *raw = nullptr;
        // Opened for writing because the exclusive lock needs it, but without the create flag: a
        // file that vanished since the test above must not come back empty.
        const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection db(raw);
        // Reading a store in write-ahead mode creates an empty log beside it when it has none. Alone,
        // the check removes it again while its lock still keeps every other connection out; a log
        // that appeared while another connection kept the lock from it is that connection's.
        bool locked = false;
        // Declared after `db` and therefore run before it closes, while the exclusive lock is
        // still held. In the other order another connection could start using the log between the
        // close and the removal.
        const auto removeCreatedLog = qScopeGuard([&] {
            if (locked && !hadLog && QFileInfo::exists(log) && QFileInfo(log).size() == 0)
                QFile::remove(log);
        });
        // The handle is null when SQLite could not even allocate it; the text then has to come
        // from the code alone.
        if (rc != SQLITE_OK)
            return std::unexpected(StoreError { Kind::openFailed,
                raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc)) });
        // Closing the last connection normally copies the write-ahead log into the store and
        // deletes it; this switches that off for this connection.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Waiting makes no sense on the first pass, which has the second to fall back on; the
        // second waits up to five seconds.
        sqlite3_busy_timeout(raw, alone ? 0 : 5000);

        QStringList problems;
        auto checked = alone ? eachRow(raw, "PRAGMA locking_mode = EXCLUSIVE", [](sqlite3_stmt *) {})
                             : std::expected<void, StepFailure>();
        // Setting the locking mode does not take the lock yet, the first read does. A file in use
        // elsewhere can therefore show up as busy here.
        if (checked)
            checked = eachRow(
                raw, "PRAGMA quick_check(3)", [&](sqlite3_stmt *row) { problems.append(columnText(row, 0)); });
        // Leaving the pass closes this connection, and as `locked` is still false the guard leaves
        // any log alone.
        if (!checked && alone && (checked.error().code & 0xff) == SQLITE_BUSY)
            continue;
        locked = alone;
        if (!checked)
            return std::unexpected(failureError(checked.error(), Kind::openFailed));
        // A sound file answers with the single row "ok"; otherwise the rows are problem
        // descriptions, limited to three by the argument.
        if (problems != QStringList { QStringLiteral("ok") })
            return std::unexpected(StoreError { Kind::damaged, problems.join(QStringLiteral("; ")) });

        const auto shape = readShape(raw);
        if (!shape)
            return std::unexpected(failureError(shape.error(), Kind::openFailed));
        return checkShape(*shape, models);
    }
    return std::unexpected(StoreError { Kind::openFailed, QStringLiteral("The file stayed locked.") });
}

// A referenced object that comes into the store with the record pointing to it: one that was never in
// a context. A reference to a record deleted earlier does not bring that record back.
bool isNew(const Record *target)
{
    return target && !target->modelContext() && !target->isDeleted();
}

} // namespace

// Takes over a connection that is already registered and open under this name; the destructor
// closes and unregisters it.
ModelContext::ModelContext(QString connectionName, QString filePath, QList<const RecordSchema *> models)
    : m_connectionName(std::move(connectionName))
    , m_filePath(std::move(filePath))
    , m_models(std::move(models))
{ }

// Pending changes are not saved here and are lost with the context, so a caller that wants them
// must call save() first.
ModelContext::~ModelContext()
{
    // The records are children of this object and are destroyed after this body: detach them first
    // so their destructors do not call back into a context that is going away.
    const auto lists = m_registered;
    for (const auto &records : lists)
        for (Record *record : records)
            record->m_context = nullptr;
    for (Record *record : std::as_const(m_deleted))
        record->m_context = nullptr;
    m_registered.clear();
    m_inserted.clear();
    m_changed.clear();
    m_deleted.clear();
    {
        // The inner block ends this copy before removeDatabase(), which complains that the
        // connection is still in use while a copy exists. Passing false keeps the lookup from
        // opening a closed connection again.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

ModelContext::OpenResult ModelContext::open(const QString &folder, const QList<const RecordSchema *> &models)
{
    if (!AppPaths::ensurePrivateFolder(folder))
        return std::unexpected(StoreError {
            StoreError::Kind::openFailed, QStringLiteral("The folder %1 could not be created.").arg(folder) });
    const QString path = QDir(folder).filePath(storeFileName());
    // Must come before openConnection(), which switches the file to write-ahead logging and may
    // add tables, and so would already have altered a store that is then refused.
    if (auto inspected = inspectStoreFile(path, models); !inspected) {
        Log::error(
            logCategory, QStringLiteral("The store %1 was not opened: %2").arg(path, inspected.error().message()));
        return std::unexpected(inspected.error());
    }
    auto context = openConnection(path, path, models);
    // Access is narrowed to the owner only now because a brand-new file does not exist until the
    // connection has created it.
    if (context)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return context;
}

ModelContext::OpenResult ModelContext::openInMemory(const QList<const RecordSchema *> &models)
{
    // The empty file path makes openConnection() skip the write-ahead log, which a database in
    // memory cannot use. Each such connection has a database of its own, gone when it closes.
    return openConnection(QStringLiteral(":memory:"), QString(), models);
}

ModelContext::OpenResult ModelContext::openConnection(
    const QString &databaseName, const QString &filePath, const QList<const RecordSchema *> &models)
{
    const QString name = QStringLiteral("tessary-store-%1").arg(++connectionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseName);
        if (!db.open()) {
            StoreError error = sqlError(StoreError::Kind::openFailed, db.lastError());
            // Lets go of the connection before it is removed, for the same reason as the inner
            // block in the destructor.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return std::unexpected(error);
        }
    }
    // From here on the context owns the connection: an early return below destroys the context,
    // and its destructor closes and removes the connection.
    std::unique_ptr<ModelContext> context(new ModelContext(name, filePath, models));

    QSqlQuery pragma(context->database());
    if (!filePath.isEmpty()) {
        // SQLite does not fail when it cannot switch the mode but answers with the one in effect,
        // such as "delete", so the answer itself has to be compared.
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !pragma.next()
            || pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return std::unexpected(StoreError {
                StoreError::Kind::openFailed, QStringLiteral("The store could not use its write-ahead log.") });
    }
    pragma.finish();
    // Enforcement is set per connection and cannot be switched inside a transaction, so this has
    // to happen before migrate() begins one.
    if (auto ok = context->execute(QStringLiteral("PRAGMA foreign_keys = ON"), StoreError::Kind::openFailed); !ok)
        return std::unexpected(ok.error());
    // Lets a statement wait up to five seconds for another connection's lock, such as BEGIN
    // IMMEDIATE while another program is saving.
    if (auto ok = context->execute(QStringLiteral("PRAGMA busy_timeout = 5000"), StoreError::Kind::openFailed); !ok)
        return std::unexpected(ok.error());
    // A SQLite built without foreign keys ignores the setting silently, so it is read back.
    // finishSave() assumes that the file applied the delete rules, which would not hold without
    // them.
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys")) || !pragma.next() || pragma.value(0).toInt() != 1)
        return std::unexpected(
            StoreError { StoreError::Kind::openFailed, QStringLiteral("This SQLite does not enforce foreign keys.") });
    pragma.finish();

    if (auto migrated = context->migrate(); !migrated)
        return std::unexpected(migrated.error());
    return context;
}

QSqlDatabase ModelContext::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// For statements without bound values whose rows nobody needs. The caller names the kind, so the
// same SQL failure can count as one of opening, migrating, saving or querying.
std::expected<void, StoreError> ModelContext::execute(const QString &sql, StoreError::Kind kind)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        return std::unexpected(sqlError(kind, query.lastError()));
    return {};
}

// ---- Schema ---------------------------------------------------------------------------------------

std::expected<void, StoreError> ModelContext::migrate()
{
    using Kind = StoreError::Kind;
    // The file was checked before it was opened; its version and tables are read again inside the
    // transaction: another program may upgrade the file while this one waits for it, and what was read
    // before would be stale (steps run twice, a newer store used).
    if (auto ok = execute(QStringLiteral("BEGIN IMMEDIATE"), Kind::migrationFailed); !ok)
        return ok;
    // Once the transaction has begun, every failure has to leave through here, or the store would
    // stay locked by an open transaction. The outcome of the rollback is ignored so that the first
    // error is the one reported.
    auto fail = [this](StoreError error) -> std::expected<void, StoreError> {
        (void)execute(QStringLiteral("ROLLBACK"), StoreError::Kind::migrationFailed);
        return std::unexpected(std::move(error));
    };
    sqlite3 *handle = handleOf(database());
    if (!handle)
        return fail(StoreError { Kind::openFailed, QStringLiteral("The store's connection is not SQLite's.") });
    const auto shape = readShape(handle);
    if (!shape)
        return fail(failureError(shape.error(), Kind::migrationFailed));
    if (auto usable = checkShape(*shape, m_models); !usable)
        return fail(usable.error());
    const bool fresh = shape->brandNew();
    // Falls back to 0 only for a brand-new file, as checkShape() has just refused tables without a
    // version.
    const int stored = shape->version.value_or(0);
    const int current = currentStoreSchemaVersion();
    if (auto ok = execute(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"),
            Kind::migrationFailed);
        !ok)
        return fail(ok.error());

    QSqlQuery query(database());
    for (const RecordSchema *schema : std::as_const(m_models)) {
        QSet<QString> existing;
        // A table that does not exist gives no rows rather than an error, so an empty set below
        // means that it has to be created. Field 1 of each row is the column's name.
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(schema->table()))))
            return fail(sqlError(Kind::migrationFailed, query.lastError()));
        while (query.next())
            existing.insert(query.value(1).toString());
        if (query.lastError().isValid())
            return fail(sqlError(Kind::migrationFailed, query.lastError()));
        query.finish();

        QStringList statements;
        if (existing.isEmpty()) {
            // The identity is not among the schema's columns, so it is added by hand here, as in
            // selectList().
            QStringList definitions { QStringLiteral("\"id\" TEXT PRIMARY KEY NOT NULL") };
            for (const Column &column : schema->columns())
                definitions.append(columnDefinition(column));
            statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(quoted(schema->table()), definitions.join(QStringLiteral(", "))));
        } else {
            for (const Column &column : schema->columns())
                if (!existing.contains(column.name))
                    statements.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                          .arg(quoted(schema->table()), columnDefinition(column)));
        }
        // Rows that exist already hold NULL in a column added without a default. Columns whose
        // NULL stands for a known value are gathered here and get that value once ALTER TABLE has
        // run.
        QList<const Column *> filled;
        if (!existing.isEmpty())
            for (const Column &column : schema->columns())
                if (!existing.contains(column.name) && column.defaultSql.isEmpty() && !column.nullReading.isNull())
                    filled.append(&column);
        // Relationship columns are looked up by every cascade, nullify and inverse list.
        for (const Column &column : schema->columns())
            if (column.references)
                statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                      .arg(quoted(schema->table() + u'_' + column.name), quoted(schema->table()),
                                          quoted(column.name)));
        // The order matters: the table or column has to exist before its index is created, and a
        // new column before it is filled.
        for (const QString &statement : std::as_const(statements))
            if (auto ok = execute(statement, Kind::migrationFailed); !ok)
                return fail(ok.error());
        for (const Column *column : std::as_const(filled)) {
            // Needs no WHERE: the column was added a moment ago, so there is no earlier value to
            // overwrite in any row.
            query.prepare(QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoted(schema->table()), quoted(column->name)));
            query.bindValue(0, column->nullReading);
            if (!query.exec())
                return fail(sqlError(Kind::migrationFailed, query.lastError()));
            query.finish();
        }
    }

    // Steps run after the tables and columns of all the models are in place, so they can count on
    // them. With 3 stored, steps 4 and 5 run in the order of the list; a brand-new file needs
    // none, since its tables were created in their current form.
    if (!fresh) {
        QSqlDatabase db = database();
        for (const StoreMigration &step : storeMigrations())
            if (step.version > stored)
                if (auto ok = step.apply(db); !ok)
                    return fail(ok.error());
    }
    // Replacing the whole content leaves one row. `fresh` is tested separately because a new file
    // needs its row even if the current version equals the fallback of 0.
    if (stored != current || fresh) {
        if (auto ok = execute(QStringLiteral("DELETE FROM schema_version"), Kind::migrationFailed); !ok)
            return fail(ok.error());
        query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        query.bindValue(0, current);
        if (!query.exec())
            return fail(sqlError(Kind::migrationFailed, query.lastError()));
    }
    // A COMMIT that fails can leave the transaction open, so it is rolled back like any other
    // failure.
    if (auto ok = execute(QStringLiteral("COMMIT"), Kind::migrationFailed); !ok)
        return fail(ok.error());
    m_schemaVersion = current;
    return {};
}

// ---- Changes --------------------------------------------------------------------------------------

void ModelContext::insert(Record *record)
{
    if (!record)
        return;
    if (record->m_context == this) {
        // Inserting a record marked for deletion takes the deletion back; nothing was written yet.
        if (record->m_state == Record::State::deleted) {
            // Columns changed before or during the pending deletion are still listed in m_changed,
            // so the next save writes them.
            record->m_state = Record::State::persisted;
            m_deleted.removeOne(record);
            restoreReferencesTo(*record);
            Q_EMIT recordsChanged(record->m_schema->entityName());
        }
        return;
    }
    if (record->m_context) {
        Log::warning(logCategory, QStringLiteral("A record of another store context cannot be inserted here."));
        return;
    }
    const RecordSchema &schema = record->schema();
    auto &registered = m_registered[&schema];
    // The registry also holds records marked for deletion, so a second object with the same
    // identity is refused until that deletion is saved. It knows loaded records only: a clash with
    // a row that was not loaded shows up when save() fails on the primary key.
    if (registered.contains(record->id())) {
        Log::warning(logCategory,
            QStringLiteral("A record with the same identity is already in the store; it was not inserted again."));
        return;
    }
    // A record removed earlier and inserted again (an undone removal) is the caller's once more: the
    // destruction its removal scheduled must not happen.
    if (record->m_state == Record::State::gone)
        QCoreApplication::removePostedEvents(record, QEvent::DeferredDelete);
    record->setParent(this);
    record->m_context = this;
    record->m_schema = &schema;
    record->m_state = Record::State::inserted;
    // An inserted record is written whole, so changes to single columns need no tracking until it
    // has been saved.
    record->m_changedColumns.clear();
    registered.insert(record->id(), record);
    m_inserted.append(record);
    // The record is registered before its targets are followed, so new records that point at each
    // other end the recursion: isNew() is false once a context is set. `registered` must not be
    // used after this, as inserting a target of another type may grow m_registered and invalidate
    // the reference.
    for (const Column &column : schema.columns())
        if (column.related)
            if (Record *target = column.related(*record); isNew(target))
                insert(target);
    Q_EMIT recordsChanged(schema.entityName());
}

void ModelContext::remove(Record *record)
{
    if (!record || record->m_context != this || record->isDeleted())
        return;
    const RecordSchema &schema = *record->m_schema;
    // A saved record is only marked and stays registered, so insert() can take the deletion back.
    // Records that point to it keep their reference until the save succeeds.
    if (record->m_state != Record::State::inserted) {
        record->m_state = Record::State::deleted;
        m_deleted.append(record);
        Q_EMIT recordsChanged(schema.entityName());
        return;
    }

    // Never saved: drop it, and apply the delete rules to the unsaved records that point to it.
    m_inserted.removeOne(record);
    // Done before the loop so that a cycle of cascading references cannot lead back to this
    // record.
    m_registered[&schema].remove(record->id());
    record->m_state = Record::State::gone;
    record->m_context = nullptr;
    for (const RecordSchema *other : std::as_const(m_models)) {
        for (int i = 0; i < other->columns().size(); ++i) {
            const Column &column = other->columns().at(i);
            if (!column.references || &column.references() != &schema)
                continue;
            // Works on a copy because the recursive remove() changes the registry. A record
            // removed on the way stays a valid object, since deleteLater() leaves its destruction
            // to the event loop.
            const auto candidates = m_registered.value(other).values();
            for (Record *candidate : candidates) {
                if (candidate->isDeleted() || referencedId(column, *candidate) != record->id())
                    continue;
                if (column.onDelete == DeleteRule::cascade) {
                    remove(candidate);
                } else {
                    // Loading an empty value clears the reference, and recordDidChange() notes it,
                    // so a candidate that is already saved gets its column updated too.
                    column.load(*candidate, QVariant());
                    recordDidChange(candidate, i);
                    Q_EMIT candidate->changed(column.name);
                }
            }
        }
    }
    record->deleteLater();
    Q_EMIT recordsChanged(schema.entityName());
}

void ModelContext::restoreReferencesTo(const Record &record)
{
    // A fetch made while the deletion was pending read the rows pointing to it as the save would
    // leave them, without the reference; the file still has it. Give it back to every loaded record
    // that did not change that reference itself.
    const QString id = uuidText(record.id());
    for (const RecordSchema *other : std::as_const(m_models)) {
        for (int i = 0; i < other->columns().size(); ++i) {
            const Column &column = other->columns().at(i);
            // Only nullify columns need this. Under a cascade the pending deletion removes the
            // whole row from a fetch, so no record is loaded with its reference missing.
            if (!column.references || &column.references() != record.m_schema || column.onDelete != DeleteRule::nullify)
                continue;
            // Goes to the database directly and not through runQuery(), which would write the
            // pending changes first; wanted here is the reference as the file holds it.
            QSqlQuery query(database());
            query.prepare(
                QStringLiteral("SELECT \"id\" FROM %1 WHERE %2 = ?").arg(quoted(other->table()), quoted(column.name)));
            query.bindValue(0, id);
            if (!query.exec()) {
                Log::warning(logCategory,
                    QStringLiteral("Reading the references to a record failed: %1").arg(query.lastError().text()));
                continue;
            }
            // Collected first and changed after the query has finished, so that slots reacting to
            // the signals do not run while its rows are being read.
            QList<Record *> restored;
            while (query.next()) {
                const auto rowId = uuidFromText(query.value(0).toString());
                Record *candidate = rowId ? m_registered.value(other).value(*rowId) : nullptr;
                if (candidate && candidate->m_state == Record::State::persisted
                    && !candidate->m_changedColumns.contains(i) && !referencedId(column, *candidate))
                    restored.append(candidate);
            }
            // The records read before a failure still get their reference back.
            if (query.lastError().isValid())
                Log::warning(logCategory,
                    QStringLiteral("Reading the references to a record failed: %1").arg(query.lastError().text()));
            query.finish();
            for (Record *candidate : std::as_const(restored)) {
                // Does not go through recordDidChange(), because the value equals the stored one
                // and there is nothing to save.
                column.load(*candidate, id);
                Q_EMIT candidate->changed(column.name);
                Q_EMIT recordsChanged(other->entityName());
            }
        }
    }
}

void ModelContext::recordDidChange(Record *record, int column)
{
    // A record marked for deletion keeps track too: inserting it again takes the deletion back.
    const RecordSchema &schema = *record->m_schema;
    // Records not saved yet are left out because their first save writes every column anyway.
    const bool stored = record->m_state == Record::State::persisted || record->m_state == Record::State::deleted;
    if (stored && !record->m_changedColumns.contains(column)) {
        // Only the first changed column adds the record, so it is listed once however many columns
        // follow.
        if (record->m_changedColumns.isEmpty())
            m_changed.append(record);
        record->m_changedColumns.append(column);
    }
    const Column &changed = schema.columns().at(column);
    // Pointing a record at a new object brings that object into the store; without it the saved
    // reference would name a row that does not exist and COMMIT would fail.
    if (changed.related)
        if (Record *target = changed.related(*record); isNew(target))
            insert(target);
    Q_EMIT recordsChanged(schema.entityName());
}

// Drops the pointers the context holds to a record. One left behind after the record's destruction
// would be followed by the next save or fetch.
void ModelContext::forget(Record *record)
{
    if (record->m_schema) {
        auto &registered = m_registered[record->m_schema];
        // Compares the object and not just the identity: another object may have been registered
        // under the same identity since, and it must stay.
        if (registered.value(record->id()) == record)
            registered.remove(record->id());
    }
    m_inserted.removeOne(record);
    m_changed.removeOne(record);
    m_deleted.removeOne(record);
}

bool ModelContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_changed.isEmpty() || !m_deleted.isEmpty();
}

// Writes the pending lists within a transaction or savepoint the caller has opened. It leaves the
// lists and the records' states alone, so save() can retry after a failure and runQuery() can
// write them just to look. `ruleTargets`, when given, receives the names of the types whose rows
// the delete rules will touch.
std::expected<void, StoreError> ModelContext::writePending(QSet<QString> *ruleTargets)
{
    using Kind = StoreError::Kind;
    QSqlDatabase db = database();

    // One prepared statement per type, used again for each further record of that type.
    QHash<const RecordSchema *, QSqlQuery> inserts;
    for (Record *record : std::as_const(m_inserted)) {
        const RecordSchema &schema = *record->m_schema;
        auto it = inserts.find(&schema);
        if (it == inserts.end()) {
            QSqlQuery query(db);
            // One mark per column and one for the identity: three columns give "?,?,?," and then
            // "?", four marks in all.
            const QString marks = QString(QStringLiteral("?,")).repeated(schema.columns().size()) + u'?';
            if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(schema.table()), selectList(schema), marks)))
                return std::unexpected(sqlError(Kind::saveFailed, query.lastError()));
            it = inserts.insert(&schema, query);
        }
        QSqlQuery &query = it.value();
        query.bindValue(0, uuidText(record->id()));
        for (int i = 0; i < schema.columns().size(); ++i)
            query.bindValue(i + 1, schema.columns().at(i).read(*record));
        if (!query.exec())
            return std::unexpected(sqlError(Kind::saveFailed, query.lastError()));
    }

    for (Record *record : std::as_const(m_changed)) {
        // A record marked for deletion may still be listed here; updating its row would be wasted,
        // as it is deleted below.
        if (record->m_state != Record::State::persisted || record->m_changedColumns.isEmpty())
            continue;
        const RecordSchema &schema = *record->m_schema;
        QStringList assignments;
        for (int column : std::as_const(record->m_changedColumns))
            assignments.append(quoted(schema.columns().at(column).name) + QStringLiteral(" = ?"));
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"id\" = ?")
                               .arg(quoted(schema.table()), assignments.join(QStringLiteral(", ")))))
            return std::unexpected(sqlError(Kind::saveFailed, query.lastError()));
        // Values are bound in the order the assignments were written, and the identity follows:
        // with two changed columns it takes position 2.
        int position = 0;
        for (int column : std::as_const(record->m_changedColumns))
            query.bindValue(position++, schema.columns().at(column).read(*record));
        query.bindValue(position, uuidText(record->id()));
        if (!query.exec())
            return std::unexpected(sqlError(Kind::saveFailed, query.lastError()));
    }

    // Deletions come last on purpose. A record that was moved from a deleted parent to another one
    // has its new reference written by then, so the cascade does not take it along.
    for (Record *record : std::as_const(m_deleted)) {
        if (ruleTargets) {
            // The rows the delete rules are about to change may not be loaded: note their types, so
            // that observers of those types hear of the change.
            for (const RecordSchema *other : std::as_const(m_models))
                for (const Column &column : other->columns()) {
                    if (!column.references || &column.references() != record->m_schema
                        || ruleTargets->contains(other->entityName()))
                        continue;
                    QSqlQuery referencing(db);
                    referencing.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                            .arg(quoted(other->table()), quoted(column.name)));
                    referencing.bindValue(0, uuidText(record->id()));
                    // Has to be asked before the DELETE, after which the rows are gone or no
                    // longer hold the reference.
                    if (!referencing.exec())
                        return std::unexpected(sqlError(Kind::saveFailed, referencing.lastError()));
                    if (referencing.next())
                        ruleTargets->insert(other->entityName());
                }
        }
        QSqlQuery query(db);
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(quoted(record->m_schema->table())));
        query.bindValue(0, uuidText(record->id()));
        if (!query.exec())
            return std::unexpected(sqlError(Kind::saveFailed, query.lastError()));
    }
    return {};
}

std::expected<void, StoreError> ModelContext::save()
{
    using Kind = StoreError::Kind;
    if (!hasChanges())
        return {};
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the changes.
    if (auto ok = execute(QStringLiteral("BEGIN IMMEDIATE"), Kind::saveFailed); !ok)
        return ok;
    // insert() lists a record ahead of the new records it points to, so a reference may be written
    // before its target. This puts the check off until COMMIT. SQLite resets it when a transaction
    // ends, so it is set for each one.
    auto written = execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"), Kind::saveFailed);
    QSet<QString> ruleTargets;
    if (written)
        written = writePending(&ruleTargets);
    if (written)
        written = execute(QStringLiteral("COMMIT"), Kind::saveFailed);
    // The pending lists and states have not been touched yet, so the same changes are still there
    // for a later save().
    if (!written) {
        (void)execute(QStringLiteral("ROLLBACK"), Kind::saveFailed);
        Log::warning(logCategory, QStringLiteral("Saving the project store failed: %1").arg(written.error().detail));
        return written;
    }
    // The objects are brought up to date only after COMMIT has succeeded; doing it earlier would
    // lose track of changes the file never received.
    finishSave(std::move(ruleTargets));
    return {};
}

void ModelContext::finishSave(QSet<QString> touched)
{
    for (Record *record : std::as_const(m_inserted)) {
        record->m_state = Record::State::persisted;
        record->m_changedColumns.clear();
    }
    for (Record *record : std::as_const(m_changed))
        record->m_changedColumns.clear();
    m_inserted.clear();
    m_changed.clear();

    QHash<const RecordSchema *, QSet<QUuid>> deleted;
    QList<Record *> gone;
    // The list is emptied before the signals below are sent, so a slot that calls hasChanges() or
    // save() does not meet these deletions again.
    const QList<Record *> deletedRecords = std::exchange(m_deleted, {});
    for (Record *record : deletedRecords) {
        deleted[record->m_schema].insert(record->id());
        m_registered[record->m_schema].remove(record->id());
        record->m_state = Record::State::gone;
        record->m_context = nullptr;
        record->m_changedColumns.clear();
        touched.insert(record->m_schema->entityName());
        gone.append(record);
    }

    // The file applied its foreign-key rules inside the transaction; bring the loaded objects in line.
    while (!deleted.isEmpty()) {
        // Holds the records this round removed by cascade, whose own referrers are dealt with in
        // the next; the loop ends when a round removes none. With B pointing to A and C to B, all
        // loaded, deleting A drops B in the first round and C in the second.
        QHash<const RecordSchema *, QSet<QUuid>> next;
        for (const RecordSchema *schema : std::as_const(m_models)) {
            for (const Column &column : schema->columns()) {
                if (!column.references || !deleted.contains(&column.references()))
                    continue;
                const QSet<QUuid> &targets = deleted[&column.references()];
                // A copy, because a cascade takes records out of the registry during the loop.
                const auto candidates = m_registered.value(schema).values();
                for (Record *candidate : candidates) {
                    const auto target = referencedId(column, *candidate);
                    if (!target || !targets.contains(*target))
                        continue;
                    touched.insert(schema->entityName());
                    if (column.onDelete == DeleteRule::cascade) {
                        m_registered[schema].remove(candidate->id());
                        m_inserted.removeOne(candidate);
                        m_changed.removeOne(candidate);
                        m_deleted.removeOne(candidate);
                        candidate->m_state = Record::State::gone;
                        candidate->m_context = nullptr;
                        candidate->m_changedColumns.clear();
                        next[schema].insert(candidate->id());
                        gone.append(candidate);
                    } else {
                        // The file already holds NULL here, so the object is loaded with it and
                        // not marked as changed.
                        column.load(*candidate, QVariant());
                        Q_EMIT candidate->changed(column.name);
                    }
                }
            }
        }
        deleted = std::move(next);
    }

    // Types are announced once each, and only when the registry and lists agree with the file,
    // since a slot may fetch at once.
    for (const QString &entity : std::as_const(touched))
        Q_EMIT recordsChanged(entity);
    Q_EMIT didSave();
    // Destruction is scheduled last and runs from the event loop, so slots can still let go of
    // their pointers to these records.
    for (Record *record : std::as_const(gone))
        record->deleteLater();
}

// ---- Fetching -------------------------------------------------------------------------------------

std::expected<QList<Record *>, StoreError> ModelContext::fetchRecords(
    const RecordSchema &schema, const FetchDescriptor &descriptor)
{
    using Kind = StoreError::Kind;
    QString where;
    QVariantList bindings;
    StoreError error;
    if (!descriptor.predicate.toSql(schema, where, bindings, error))
        return std::unexpected(error);
    QStringList order;
    for (const SortDescriptor &sort : descriptor.sortBy) {
        // A column name cannot be bound like a value and becomes part of the SQL text, so only
        // names the schema knows get through.
        if (!schema.hasColumn(sort.column))
            return std::unexpected(StoreError { Kind::invalidQuery,
                QStringLiteral("%1 has no property \"%2\".").arg(schema.entityName(), sort.column) });
        order.append(quoted(sort.column) + (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Settles ties, so rows with equal sort values, or a fetch without any sorting, come back in
    // the same order each time.
    order.append(QStringLiteral("rowid"));

    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(schema), quoted(schema.table()));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // The limit can be left to SQLite because runQuery() shows it pending insertions and
    // deletions; filtering those afterwards could return too few records.
    if (descriptor.limit)
        sql += QStringLiteral(" LIMIT %1").arg(*descriptor.limit);

    QList<Record *> records;
    auto &registered = m_registered[&schema];
    auto ran = runQuery(sql, bindings, [&](QSqlQuery &query) {
        while (query.next()) {
            const auto id = uuidFromText(query.value(0).toString());
            if (!id) {
                Log::warning(logCategory,
                    QStringLiteral("A stored %1 without a valid identity was skipped.").arg(schema.entityName()));
                continue;
            }
            // A loaded object is handed out as it is and the row's values are ignored, which keeps
            // unsaved changes and gives one object per identity. It also means that a fetch does
            // not refresh records loaded earlier.
            Record *record = registered.value(*id);
            if (!record)
                record = materialize(schema, *id, query);
            if (!record->isDeleted())
                records.append(record);
        }
    });
    if (!ran)
        return std::unexpected(ran.error());
    return records;
}

// Counts in SQL without creating objects. A row without a valid identity is therefore included
// here, though fetchRecords() skips it.
std::expected<qsizetype, StoreError> ModelContext::fetchCount(const RecordSchema &schema, const Predicate &predicate)
{
    QString where;
    QVariantList bindings;
    StoreError error;
    if (!predicate.toSql(schema, where, bindings, error))
        return std::unexpected(error);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(schema.table()));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    qsizetype count = 0;
    auto ran = runQuery(sql, bindings, [&](QSqlQuery &query) {
        if (query.next())
            count = query.value(0).toLongLong();
    });
    if (!ran)
        return std::unexpected(ran.error());
    return count;
}

// Runs one query and passes it to `readRows` while the pending changes are still in view. An error
// found after some rows were read is reported only at the end, so on failure a caller must drop
// what it has collected.
std::expected<void, StoreError> ModelContext::runQuery(
    const QString &sql, const QVariantList &bindings, const std::function<void(QSqlQuery &)> &readRows)
{
    using Kind = StoreError::Kind;
    // Unsaved changes are written inside a savepoint for the query to see, then rolled back.
    const bool peek = hasChanges();
    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then ends it, with
    // nothing left to keep.
    auto endPeek = [&] {
        if (!peek)
            return;
        (void)execute(QStringLiteral("ROLLBACK TO tessary_peek"), Kind::queryFailed);
        (void)execute(QStringLiteral("RELEASE tessary_peek"), Kind::queryFailed);
    };
    if (peek) {
        auto ok = execute(QStringLiteral("SAVEPOINT tessary_peek"), Kind::queryFailed);
        if (ok)
            ok = execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"), Kind::queryFailed);
        if (ok)
            ok = writePending();
        // Part of the changes may be written already, so the savepoint is undone here too. The
        // error becomes a failed query, since nothing was being saved.
        if (!ok) {
            endPeek();
            return std::unexpected(StoreError { Kind::queryFailed, ok.error().detail });
        }
    }
    std::optional<StoreError> failure;
    {
        // The inner block destroys the query before endPeek() runs, so its rows are no longer
        // being read when the savepoint is rolled back.
        QSqlQuery query(database());
        // Rows are then not cached by Qt, and `readRows` can only step forward through them.
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            failure = sqlError(Kind::queryFailed, query.lastError());
        } else {
            for (int i = 0; i < bindings.size(); ++i)
                query.bindValue(i, bindings.at(i));
            if (query.exec())
                readRows(query);
            // A step that fails part-way ends the rows as the last one would: what was read so far
            // is not the answer.
            if (query.lastError().isValid())
                failure = sqlError(Kind::queryFailed, query.lastError());
        }
    }
    endPeek();
    if (failure)
        return std::unexpected(*failure);
    return {};
}

Record *ModelContext::find(const RecordSchema &schema, const QUuid &id)
{
    // A loaded record answers without a query, including one not saved yet. One marked for
    // deletion counts as missing, although its row is still in the file.
    if (Record *record = m_registered.value(&schema).value(id))
        return record->isDeleted() ? nullptr : record;
    auto records = fetchRecords(schema, FetchDescriptor { Predicate::equal(QStringLiteral("id"), id), {}, 1 });
    // A failed lookup also gives null, so a caller cannot tell it from a missing record; only the
    // log shows the difference.
    if (!records) {
        Log::warning(logCategory,
            QStringLiteral("Looking up a stored %1 failed: %2").arg(schema.entityName(), records.error().detail));
        return nullptr;
    }
    return records->isEmpty() ? nullptr : records->constFirst();
}

// Builds the object for a row that selectList() laid out. The identity must not be registered yet,
// which fetchRecords() checks first: registering a second object would push the loaded one out of
// the registry.
Record *ModelContext::materialize(const RecordSchema &schema, const QUuid &id, const QSqlQuery &row)
{
    Record *record = schema.create();
    record->m_id = id;
    const auto &columns = schema.columns();
    for (int i = 0; i < columns.size(); ++i)
        columns.at(i).load(*record, row.value(i + 1));
    // Makes the context the owner, so the record is destroyed with it at the latest.
    record->setParent(this);
    record->m_context = this;
    record->m_schema = &schema;
    record->m_state = Record::State::persisted;
    // From now on, fetches and find() return this same object for the identity.
    m_registered[&schema].insert(id, record);
    return record;
}

} // namespace tessary
