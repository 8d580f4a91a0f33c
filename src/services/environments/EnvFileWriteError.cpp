/*
 * Returns the prepared sentence as it stands; the path is not added.
 */
#include "services/environments/EnvFileWriteError.h"

namespace tessary {

QString EnvFileWriteError::message() const
{
    return description;
}

} // namespace tessary
