#pragma once

#include "models/ColumnCodec.h"
#include "models/Record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace tessary {

// What happens to a row when the row its reference column points to is deleted.
enum class DeleteRule {
    nullify, // the reference becomes absent (a group's projects stay, without a group)
    cascade, // the row is deleted too (a project's environments go with it)
};

// One stored field of a record type: its column, and how its value is read from and loaded into a
// record object. Build them with column() and reference() below.
struct Column
{
    QString name;
    SqlType type = SqlType::text;
    QString defaultSql; // the schema's declared default as an SQL literal; empty when none

    // Set for a relationship: the schema of the record type pointed to, and the rule applied to this
    // row when that record is deleted.
    const RecordSchema &(*references)() = nullptr;
    DeleteRule onDelete = DeleteRule::nullify;

    // The stored form of what an SQL NULL in this column reads as (NULL itself for an optional): the
    // value rows that predate the column are given, so that filters see what the objects hold.
    QVariant nullReading;

    std::function<QVariant(const Record &)> read;
    std::function<void(Record &, const QVariant &)> load;
    // For a relationship: the target object the record holds, so an uninserted target can be inserted
    // together with it.
    std::function<Record *(const Record &)> related;
};

// The table description of one record type: its entity name (used in change signals), its table,
// how to make an empty object for a stored row, and its columns in schema order. The identity "id"
// is implicit: the first column of every table and its primary key.
class RecordSchema
{
public:
    RecordSchema(QString entityName, QString table, std::function<Record *()> create, QList<Column> columns);

    const QString &entityName() const { return m_entityName; }
    const QString &table() const { return m_table; }
    const QList<Column> &columns() const { return m_columns; }
    // Index into columns(); -1 when there is no such column (also for "id").
    int indexOf(const QString &name) const { return m_indexes.value(name, -1); }
    bool hasColumn(const QString &name) const { return name == QLatin1String("id") || m_indexes.contains(name); }
    Record *create() const { return m_create(); }

private:
    QString m_entityName;
    QString m_table;
    std::function<Record *()> m_create;
    QList<Column> m_columns;
    QHash<QString, int> m_indexes;
};

// A stored field kept in `member`; `defaultSql` is the schema's declared default, if it has one.
template <typename R, typename T> Column column(const char *name, T R::*member, QString defaultSql = {})
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = ColumnCodec<T>::type;
    c.defaultSql = std::move(defaultSql);
    c.nullReading = ColumnCodec<T>::toSql(ColumnCodec<T>::fromSql(QVariant()));
    c.read = [member](const Record &record) { return ColumnCodec<T>::toSql(static_cast<const R &>(record).*member); };
    c.load = [member](Record &record, const QVariant &value) {
        static_cast<R &>(record).*member = ColumnCodec<T>::fromSql(value);
    };
    return c;
}

} // namespace tessary
