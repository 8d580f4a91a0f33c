#pragma once

#include <QList>

namespace tessary {

class RecordSchema;

// Every record type the store keeps, in registration order. A new record type is added here; the
// store then creates its table (and any column added later) when it opens.
QList<const RecordSchema *> storeModels();

} // namespace tessary
