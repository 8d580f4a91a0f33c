#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tessary {

class RecordSchema;
struct StoreError;

// A store-side filter over one record type: terms on columns, all of which must hold. Column names are
// the record's property names and are checked against its schema before any SQL is built; values are
// always bound, never pasted into the statement. QUuid, bool and QDateTime values are converted to the
// stored forms of ColumnCodec; enumerations are compared by passing their raw text.
//
//     Predicate::equal("isDraft", false) && Predicate::isNotNull("group")
class Predicate
{
public:
    enum class Op { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual, isNull, isNotNull };

    struct Term
    {
        QString column;
        Op op = Op::equal;
        QVariant value;
    };

    Predicate() = default; // holds for every record

    static Predicate where(const QString &column, Op op, const QVariant &value = {});
    static Predicate equal(const QString &column, const QVariant &value);
    static Predicate notEqual(const QString &column, const QVariant &value);
    static Predicate isNull(const QString &column);
    static Predicate isNotNull(const QString &column);

    Predicate operator&&(const Predicate &other) const;

    const QList<Term> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }

    // The WHERE clause (without the keyword; empty when every record matches) and its bound values;
    // false with `error` set when a term names a column the schema lacks.
    bool toSql(const RecordSchema &schema, QString &clause, QVariantList &bindings, StoreError &error) const;

private:
    QList<Term> m_terms;
};

} // namespace tessary
