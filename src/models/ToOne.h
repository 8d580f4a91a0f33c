#pragma once

#include "models/ModelContext.h"
#include "models/RecordSchema.h"

#include <QPointer>
#include <QUuid>

#include <optional>

namespace tessary {

// A to-one relationship field: the identity of the record pointed to (stored in the column) and,
// while the object is at hand, the object itself. Reading it through get() answers the held object
// or looks the identity up in the owner's context, so a reference survives the target being
// materialised later. Two references are equal when they name the same record.
template <typename T> class ToOne
{
public:
    ToOne() = default;
    explicit ToOne(T *target)
        : m_id(target ? std::optional<QUuid>(target->id()) : std::nullopt)
        , m_object(target)
    { }

    std::optional<QUuid> id() const { return m_id; }

    T *get(const Record &owner) const
    {
        if (!m_id)
            return nullptr;
        if (m_object && m_object->id() == *m_id && !m_object->isDeleted())
            return m_object.data();
        if (ModelContext *context = owner.modelContext()) {
            m_object = context->find<T>(*m_id);
            return m_object.data();
        }
        return nullptr;
    }

    // The object given at assignment, when it still exists (for inserting it with its owner).
    T *heldObject() const { return m_id && m_object && m_object->id() == *m_id ? m_object.data() : nullptr; }

    bool operator==(const ToOne &other) const { return m_id == other.m_id; }

    static ToOne fromId(std::optional<QUuid> id)
    {
        ToOne ref;
        ref.m_id = id;
        return ref;
    }

private:
    std::optional<QUuid> m_id;
    mutable QPointer<T> m_object;
};

template <typename T> struct ColumnCodec<ToOne<T>>
{
    static constexpr SqlType type = SqlType::text;
    static QVariant toSql(const ToOne<T> &value) { return ColumnCodec<std::optional<QUuid>>::toSql(value.id()); }
    static ToOne<T> fromSql(const QVariant &value)
    {
        return ToOne<T>::fromId(ColumnCodec<std::optional<QUuid>>::fromSql(value));
    }
};

// A relationship column: `member` points to a T, whose table the column references with `rule`
// applied to this row when the T is deleted.
template <typename R, typename T> Column reference(const char *name, ToOne<T> R::*member, DeleteRule rule)
{
    Column c = column(name, member);
    c.references = &T::entity;
    c.onDelete = rule;
    c.related
        = [member](const Record &record) -> Record * { return (static_cast<const R &>(record).*member).heldObject(); };
    return c;
}

} // namespace tessary
