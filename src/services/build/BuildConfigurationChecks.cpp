/*
 * Checks a build's target folder and link path against the file system, returning the first
 * problem found as a translated message. The order runs from the parent folder to the project
 * folder inside it.
 */
#include "services/build/BuildConfigurationChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tessary {

namespace {

// Also true for a broken symbolic link: something is there that creating the folder would meet.
bool somethingAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString translated(const char *text)
{
    return QCoreApplication::translate("BuildConfiguration", text);
}

} // namespace

std::optional<QString> targetDirectoryError(const BuildConfiguration &configuration, bool allowsExistingFolder)
{
    const QFileInfo target(configuration.targetDirectory.toLocalFile());
    // A URL that is not a local file gives an empty path and so ends here as well.
    if (configuration.targetDirectory.toLocalFile().isEmpty() || !target.exists())
        return translated("Directory does not exist");
    if (!target.isDir())
        return translated("Path is not a directory");
    if (!target.isWritable())
        return translated("Directory is not writable");
    // An empty name must stop here: joined to the parent it would name the parent itself, which
    // exists.
    if (configuration.projectName.isEmpty() || allowsExistingFolder || configuration.isOverwriteApproved())
        return std::nullopt;
    // For target /work and name shop this looks at /work/shop; a plain file there is refused too.
    if (somethingAt(QDir(target.filePath()).filePath(configuration.projectName)))
        return translated("A folder named '%1' already exists").arg(configuration.projectName);
    return std::nullopt;
}

bool linkPathExists(const BuildConfiguration::SymlinkSettings &settings)
{
    const QString path = settings.linkPath();
    return !path.isEmpty() && somethingAt(path);
}

} // namespace tessary
