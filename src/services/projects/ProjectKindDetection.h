#pragma once

#include "models/ProjectType.h"

#include <QString>

namespace tessary {

// What kind of project a folder holds, from its files alone (no tool is run): Laravel or TALL when it
// has "artisan" (TALL when composer.json mentions livewire), WordPress when it has "wp-config.php",
// "wp-content" or the Bedrock layout, a static site otherwise. Never fails.
ProjectType detectProjectType(const QString &folder);

} // namespace tessary
