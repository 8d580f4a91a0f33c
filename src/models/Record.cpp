/*
 * Links a record to its context: writes are reported by column index, and inverse relationships
 * are queried on each call, not cached.
 */
#include "models/Record.h"

#include "models/ModelContext.h"
#include "models/RecordSchema.h"

namespace tessary {

Record::Record(const QUuid &id)
    : m_id(id)
{ }

Record::~Record()
{
    if (m_context)
        m_context->forget(this);
}

void Record::didChange(const char *property)
{
    const QString name = QString::fromLatin1(property);
    const int column = schema().indexOf(name);
    Q_ASSERT_X(column >= 0, "Record::set", property);
    // The context hears of the write before any slot connected to changed() runs.
    if (m_context && column >= 0)
        m_context->recordDidChange(this, column);
    Q_EMIT changed(name);
}

QList<Record *> Record::relatedRecords(const RecordSchema &schema, const QString &column) const
{
    if (!m_context || isDeleted())
        return {};
    auto records = m_context->fetchRecords(schema, FetchDescriptor { Predicate::equal(column, m_id), {}, {} });
    // A failed query is logged and gives an empty list, which callers cannot tell from having no
    // related rows.
    if (!records) {
        qWarning("Reading the %s of a record failed: %s", qPrintable(schema.entityName()),
            qPrintable(records.error().detail));
        return {};
    }
    return *records;
}

} // namespace tessary
