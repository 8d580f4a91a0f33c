#pragma once

#include <QString>

#include <optional>

namespace tessary {

class Project;

// Values derived from a project that many screens need and the record does not store. The framework
// checks read the project folder; they are main-thread only, and remember per folder text for the
// life of the process every Statamic outcome and each positive Astro outcome.

// The icon asset of the project: its stack's custom icon when it has one; else "icon-statamic" for a
// Laravel or TALL project requiring Statamic, "icon-astro" for an Astro static site, or the type's
// own icon.
QString iconName(const Project &project);
// A Laravel or TALL project whose composer.json requires statamic/cms.
bool isStatamic(const Project &project);
// A static site holding an Astro configuration file.
bool isAstro(const Project &project);
// The path and query of the local environment's URL (the environment named exactly "local", else the
// first one); empty when there is none.
QString localUrlPathAndQuery(const Project &project);

// Whether the folder's composer.json names "statamic/cms" in double quotes. Read once per folder text.
bool composerRequiresStatamic(const QString &folder);
// "icon-astro" when the folder is an Astro project, else nothing (checked again on the next call).
std::optional<QString> astroIconName(const QString &folder);
// The percent-encoded path and query of a URL, without scheme, host, port or fragment; "http://" is
// assumed when the text has no scheme. Empty for no text, a text that does not parse, or the root path.
QString urlPathAndQuery(const std::optional<QString> &url);

} // namespace tessary
