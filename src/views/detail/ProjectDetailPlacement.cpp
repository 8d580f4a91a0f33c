/*
 * Creates the one placement on first use and returns that same object afterwards.
 */
#include "views/detail/ProjectDetailPlacement.h"

namespace tessary {

ProjectDetailPlacement &ProjectDetailPlacement::shared()
{
    static ProjectDetailPlacement placement;
    return placement;
}

} // namespace tessary
