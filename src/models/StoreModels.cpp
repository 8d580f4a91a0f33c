#include "models/StoreModels.h"

#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/ProjectGroup.h"

namespace tessary {

QList<const RecordSchema *> storeModels()
{
    return {
        &Project::entity(),
        &ProjectGroup::entity(),
        &ProjectEnvironment::entity(),
    };
}

} // namespace tessary
