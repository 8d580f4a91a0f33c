#pragma once

#include "models/BuildConfiguration.h"

#include <QString>

namespace tessary {

// The one shell command line of the "Create Theme Repository" step: creates the theme folder and writes
// the chosen starter theme's files into it through quoted here-documents (their bodies are never
// expanded). The theme folder is quoted for the shell wherever it appears. Only looks at the disk (to
// decide on removing an existing folder the user agreed to overwrite); writes nothing.
QString starterThemeCommand(const BuildConfiguration::SymlinkSettings &settings);

// The pieces the command is built from, for readers of the scaffold: the name shown in style.css
// ("my-cool_theme" → "My Cool Theme") and the prefixes of PHP functions and constants.
QString starterThemeDisplayName(const QString &themeName);
QString starterThemeFunctionPrefix(const QString &themeName);
QString starterThemeConstantPrefix(const QString &themeName);

} // namespace tessary
