#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <utility>

namespace tessary {

class ModelContext;
class RecordSchema;

// The base of every persisted record (Project, ProjectEnvironment, ProjectGroup, Stack, …).
//
// A record is a QObject with a UUID identity. Until it is inserted into a ModelContext its creator
// owns it; from insertion on, the context owns it (it becomes the QObject parent) and keeps exactly one
// object per stored row, so two fetches of one record give the same pointer: pointer equality is the
// store identity the records need. After a save that deletes it (directly or by a cascade) the context
// detaches it and destroys it with deleteLater(); hold long-lived references in a QPointer.
//
// Declaring a record type (see ProjectGroup for the smallest complete one):
//   1. Derive `final` from Record, add Q_OBJECT.
//   2. Keep every stored field as a private member `m_<property>` of a type that ColumnCodec knows
//      (QString, bool, qint64, QDateTime, QByteArray, QUuid, a raw-value enumeration, a string map,
//      ToOne<T> for a relationship, and std::optional of the plain ones).
//   3. Give a static `const RecordSchema &entity()` that lists the columns once, in schema order, with
//      `column("name", &MyRecord::m_name)` and `reference("group", &MyRecord::m_group, DeleteRule::…)`,
//      and override `schema()` to return it. The column name is the property name.
//   4. Getters return the member; setters call `set(m_name, value, "name")`, which compares, assigns,
//      marks the column changed for the next save and emits changed("name").
//   5. Register the type in storeModels() (StoreModels.cpp) so its table is created and its delete
//      rules are applied.
//   6. List-valued data is a QByteArray column of JSON read and written whole through a derived
//      accessor (see JsonList.h): the bytes are never re-encoded by the store, and only columns that
//      changed are written, so an undecodable list survives edits to other fields.
class Record : public QObject
{
    Q_OBJECT

public:
    ~Record() override;

    QUuid id() const { return m_id; }

    // The context that owns the record; null before insertion and after its deletion was saved.
    ModelContext *modelContext() const { return m_context; }
    // Deleted in its context (pending until saved) or already deleted from the store.
    bool isDeleted() const { return m_state == State::deleted || m_state == State::gone; }
    // Inserted or changed since the last save.
    bool hasChanges() const { return m_state == State::inserted || !m_changedColumns.isEmpty(); }

    virtual const RecordSchema &schema() const = 0;

Q_SIGNALS:
    // A stored property was written (with a value different from the one it held).
    void changed(const QString &property);

protected:
    explicit Record(const QUuid &id = QUuid::createUuid());

    // The one way a stored field changes: nothing happens when the value is equal.
    template <typename Field, typename Value> bool set(Field &field, Value &&value, const char *property)
    {
        if (field == value)
            return false;
        field = std::forward<Value>(value);
        didChange(property);
        return true;
    }

    // The records of type T whose reference column `column` points to this record, in the store's
    // order: the inverse side of a relationship. Empty while this record is in no context.
    template <typename T> QList<T *> relatedRecords(const QString &column) const
    {
        QList<T *> typed;
        for (Record *record : relatedRecords(T::entity(), column))
            typed.append(static_cast<T *>(record));
        return typed;
    }
    QList<Record *> relatedRecords(const RecordSchema &schema, const QString &column) const;

private:
    friend class ModelContext;
    enum class State { detached, inserted, persisted, deleted, gone };

    void didChange(const char *property);

    QUuid m_id;
    ModelContext *m_context = nullptr;
    const RecordSchema *m_schema = nullptr; // set while registered, so the destructor needs no virtual call
    State m_state = State::detached;
    QList<int> m_changedColumns; // column indexes written since the last save
};

} // namespace tessary
