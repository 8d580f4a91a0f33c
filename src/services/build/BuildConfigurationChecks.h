#pragma once

#include "models/BuildConfiguration.h"

#include <QString>

#include <optional>

namespace tessary {

// The checks of a build configuration that look at the file system. Each asks afresh, keeps no cache and
// runs on the calling thread.

// Nothing when the project can be created in the target folder, else the message to show. With
// `allowsExistingFolder` only the parent folder matters (an imported folder exists already; the wizard's
// inline check of the chosen parent); without it an existing project folder is refused unless the user
// approved overwriting that very folder.
std::optional<QString> targetDirectoryError(const BuildConfiguration &configuration, bool allowsExistingFolder);

// Whether anything stands at the theme repository's path.
bool linkPathExists(const BuildConfiguration::SymlinkSettings &settings);

} // namespace tessary
