/*
 * Tells whether a folder is an Astro project by looking in it for each known configuration file
 * name in turn; the first hit ends the search, so a folder without any costs five lookups.
 */
#include "services/devservers/AstroDevServer.h"

#include "core/FileProbe.h"

namespace tessary {

QStringList AstroDevServer::configFileNames()
{
    return { QStringLiteral("astro.config.mjs"), QStringLiteral("astro.config.ts"), QStringLiteral("astro.config.js"),
        QStringLiteral("astro.config.cjs"), QStringLiteral("astro.config.mts") };
}

bool AstroDevServer::isAstroProject(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QStringList names = configFileNames();
    for (const QString &name : names)
        if (pathExists(joinPath(folder, name)))
            return true;
    return false;
}

} // namespace tessary
