#pragma once

#include "models/ProjectType.h"
#include "services/containers/ContainerDatabaseSpec.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

// How a project's application container serves it: PHP's built-in web server over the project folder
// mounted at "/app", with the router script for frameworks that have a front controller, and the PHP
// extension of the project's database installed at start when the image lacks it. A pure value.
struct ContainerServingPlan
{
    QString image;
    // "source:target[:options]".
    QStringList volumes;
    QString workingDirectory;
    QMap<QString, QString> environment;
    QStringList command;

    static inline const QString defaultPhpVersion = QStringLiteral("8.4");
    static inline const QString projectMountTarget = QStringLiteral("/app");
    static inline const QString routerMountTarget = QStringLiteral("/tessary-router.php");
    static inline const QString documentRootVariable = QStringLiteral("TESSARY_DOCROOT");
    static inline const QString frontControllerVariable = QStringLiteral("TESSARY_FRONT_CONTROLLER");

    // An image whose name mentions PHP is used as given (trimmed); any other, or none, is replaced by
    // "php:" and the PHP version (8.4 when none is given).
    static ContainerServingPlan make(ProjectType type, const std::optional<QString> &phpVersion,
        const std::optional<QString> &containerImage, const QString &projectPath, int containerPort,
        std::optional<ContainerDatabaseSpec::Engine> databaseEngine, const QString &routerScriptPath);

    bool operator==(const ContainerServingPlan &) const = default;
};

} // namespace tessary
