/*
 * Sorts a folder into a project type by probing for marker files, where the first match decides,
 * so a folder with both artisan and wp-content is never WordPress.
 */
#include "services/projects/ProjectKindDetection.h"

#include "core/FileProbe.h"
#include "services/projects/WordPressDetection.h"

namespace tessary {

ProjectType detectProjectType(const QString &folder)
{
    if (pathExists(joinPath(folder, QStringLiteral("artisan")))) {
        const std::optional<QString> composer = readUtf8File(joinPath(folder, QStringLiteral("composer.json")));
        // Plain text search: any mention of livewire counts, and an unreadable composer.json
        // leaves the project laravel.
        return composer && composer->contains(QLatin1String("livewire")) ? ProjectType::tall : ProjectType::laravel;
    }
    if (pathExists(joinPath(folder, QStringLiteral("wp-config.php")))
        || pathExists(joinPath(folder, QStringLiteral("wp-content")))
        || detectWordPressLayout(folder) == WordPressLayout::bedrock)
        return ProjectType::wordpress;
    return ProjectType::staticSite;
}

} // namespace tessary
