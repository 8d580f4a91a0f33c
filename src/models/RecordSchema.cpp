/*
 * Maps column names to their positions once, at construction, so that indexOf() needs no search
 * through the columns.
 */
#include "models/RecordSchema.h"

namespace tessary {

RecordSchema::RecordSchema(QString entityName, QString table, std::function<Record *()> create, QList<Column> columns)
    : m_entityName(std::move(entityName))
    , m_table(std::move(table))
    , m_create(std::move(create))
    , m_columns(std::move(columns))
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_indexes.insert(m_columns.at(i).name, i);
}

} // namespace tessary
