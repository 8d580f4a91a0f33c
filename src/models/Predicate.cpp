/*
 * Collects column conditions and turns them into a parameterised SQL clause. The factories each
 * make a predicate of one term, operator&& joins term lists, and toSql checks each column against
 * the schema before writing its text and converting its value. Placeholders and bindings are
 * produced in the same pass, so their order matches.
 */
#include "models/Predicate.h"

#include "core/UuidText.h"
#include "models/RecordSchema.h"
#include "models/StoreError.h"

#include <QDateTime>
#include <QUuid>

namespace tessary {

namespace {

// The stored form of a filter value, as ColumnCodec writes it.
QVariant storedForm(const QVariant &value)
{
    // A value left unconverted would be compared in a different form from the stored one: true
    // becomes 1 and a date its milliseconds since the epoch.
    switch (value.metaType().id()) {
    case QMetaType::QUuid:
        return uuidText(value.toUuid());
    case QMetaType::Bool:
        return qint64(value.toBool() ? 1 : 0);
    case QMetaType::QDateTime:
        return value.toDateTime().toMSecsSinceEpoch();
    default:
        return value;
    }
}

// The texts start with a space because they follow the quoted column name directly. An operator
// added without a placeholder must also be excluded from the binding step in toSql.
QString sqlOperator(Predicate::Op op)
{
    switch (op) {
    case Predicate::Op::equal:
        return QStringLiteral(" = ?");
    case Predicate::Op::notEqual:
        return QStringLiteral(" != ?");
    case Predicate::Op::less:
        return QStringLiteral(" < ?");
    case Predicate::Op::lessOrEqual:
        return QStringLiteral(" <= ?");
    case Predicate::Op::greater:
        return QStringLiteral(" > ?");
    case Predicate::Op::greaterOrEqual:
        return QStringLiteral(" >= ?");
    case Predicate::Op::isNull:
        return QStringLiteral(" IS NULL");
    case Predicate::Op::isNotNull:
        return QStringLiteral(" IS NOT NULL");
    }
    return {};
}

} // namespace

// In SQL a comparison with NULL is not true, so a missing value needs isNull rather than equal
// with an empty QVariant.
Predicate Predicate::where(const QString &column, Op op, const QVariant &value)
{
    Predicate predicate;
    predicate.m_terms.append(Term { column, op, value });
    return predicate;
}

Predicate Predicate::equal(const QString &column, const QVariant &value)
{
    return where(column, Op::equal, value);
}

Predicate Predicate::notEqual(const QString &column, const QVariant &value)
{
    return where(column, Op::notEqual, value);
}

Predicate Predicate::isNull(const QString &column)
{
    return where(column, Op::isNull);
}

Predicate Predicate::isNotNull(const QString &column)
{
    return where(column, Op::isNotNull);
}

// As an overloaded operator this evaluates both sides, without short-circuiting; an empty side
// adds no condition.
Predicate Predicate::operator&&(const Predicate &other) const
{
    Predicate combined = *this;
    combined.m_terms.append(other.m_terms);
    return combined;
}

// On failure clause is untouched, but bindings may already hold values of earlier terms.
bool Predicate::toSql(const RecordSchema &schema, QString &clause, QVariantList &bindings, StoreError &error) const
{
    QStringList parts;
    for (const Term &term : m_terms) {
        if (!schema.hasColumn(term.column)) {
            error = StoreError { StoreError::Kind::invalidQuery,
                QStringLiteral("%1 has no property \"%2\".").arg(schema.entityName(), term.column) };
            return false;
        }
        // The quotes let a column carry an SQL keyword as its name, such as "group".
        parts.append(u'"' + term.column + u'"' + sqlOperator(term.op));
        if (term.op != Op::isNull && term.op != Op::isNotNull)
            bindings.append(storedForm(term.value));
    }
    clause = parts.join(QStringLiteral(" AND "));
    return true;
}

} // namespace tessary
