#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessary {

// The router script of PHP's built-in server in application containers: it serves the files under the
// document root and hands every other request to the front controller. The program carries it as a
// resource and writes it to "router.php" in the data folder's "Container" folder at every start, from
// where it is mounted read-only into the container.
class ContainerRouterScript
{
public:
    static inline const QString fileName = QStringLiteral("router.php");

    // The script's text.
    static QByteArray text();
    // The data folder's "Container" folder.
    static QString defaultFolder();
    // Writes the script into the folder (made with its parents), replacing any earlier file at once;
    // its path, or nothing when it could not be written.
    static std::optional<QString> write(const QString &folder);
};

} // namespace tessary
