/*
 * Gathers the schemas for the store as pointers to the objects the entity() functions return; the
 * list owns none.
 */
#include "models/StoreModels.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectGroup.h"
#include "models/Stack.h"

namespace tessary {

QList<const RecordSchema *> storeModels()
{
    return {
        &Project::entity(),
        &ProjectGroup::entity(),
        &ProjectEnvironment::entity(),
        &Stack::entity(),
    };
}

} // namespace tessary
