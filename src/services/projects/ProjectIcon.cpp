/*
 * Works out what screens show for a project: an icon asset name and the path part of its local
 * URL. The icon is settled in order of precedence: the stack's custom icon, then a framework found
 * by reading the folder, then the type's own icon. Folder answers sit in two static hashes keyed
 * by the folder text exactly as passed, so two spellings of one folder are two entries. The URL
 * half caches nothing: it picks one environment and hands that environment's URL to a function
 * that works on text alone.
 */
#include "services/projects/ProjectIcon.h"

#include "core/FileProbe.h"
#include "core/TextScan.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"
#include "models/Stack.h"
#include "services/devservers/AstroDevServer.h"

#include <QHash>
#include <QUrl>

namespace tessary {

namespace {

// Main thread only, like their callers; never cleared.
QHash<QString, bool> &statamicCache()
{
    static QHash<QString, bool> cache;
    return cache;
}

QHash<QString, QString> &astroCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

QString typeIconName(ProjectType type)
{
    switch (type) {
    case ProjectType::laravel:
        return QStringLiteral("icon-laravel");
    case ProjectType::tall:
        return QStringLiteral("icon-livewire");
    case ProjectType::wordpress:
        return QStringLiteral("icon-wordpress");
    case ProjectType::staticSite:
        return QStringLiteral("icon-html");
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when a new type has no case.
    return QStringLiteral("icon-html");
}

bool isLaravelKind(ProjectType type)
{
    return type == ProjectType::laravel || type == ProjectType::tall;
}

} // namespace

bool composerRequiresStatamic(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QHash<QString, bool> &cache = statamicCache();
    if (const auto found = cache.constFind(folder); found != cache.cend())
        return *found;
    // A failed read counts as empty text, so false is cached for it too, and a composer.json added
    // later goes unnoticed until the process restarts.
    const QString text = readUtf8File(joinPath(folder, QStringLiteral("composer.json"))).value_or(QString());
    // The quotes belong to the needle: "statamic/cms-extra" does not match, while an entry under
    // require-dev does.
    const bool required = text.contains(QLatin1String("\"statamic/cms\""));
    cache.insert(folder, required);
    return required;
}

std::optional<QString> astroIconName(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    QHash<QString, QString> &cache = astroCache();
    if (const auto found = cache.constFind(folder); found != cache.cend())
        return *found;
    if (!AstroDevServer::isAstroProject(folder))
        return std::nullopt;
    const QString icon = QStringLiteral("icon-astro");
    cache.insert(folder, icon);
    return icon;
}

QString urlPathAndQuery(const std::optional<QString> &url)
{
    if (!url)
        return {};
    const QStringView trimmed = trimBlanks(QStringView(*url));
    if (trimmed.isEmpty())
        return {};
    QString text = trimmed.toString();
    // Without a scheme, QUrl would take "shop.test/admin" as one relative path, host included;
    // with the prefix the path is "/admin".
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid())
        return {};
    QString path = parsed.path(QUrl::FullyEncoded);
    if (path == QLatin1String("/"))
        path.clear();
    const QString query = parsed.query(QUrl::FullyEncoded);
    // A lone trailing "?" is a query that is present but empty, and is left out.
    if (parsed.hasQuery() && !query.isEmpty())
        return path + QLatin1Char('?') + query;
    return path;
}

bool isStatamic(const Project &project)
{
    return isLaravelKind(project.type()) && composerRequiresStatamic(project.path());
}

bool isAstro(const Project &project)
{
    return project.type() == ProjectType::staticSite && astroIconName(project.path()).has_value();
}

QString iconName(const Project &project)
{
    if (const Stack *stack = project.stack()) {
        if (const std::optional<QString> custom = stack->customIcon(); custom && !custom->isEmpty())
            return *custom;
    }
    // The type is tested first, so other kinds of project never cause a read of composer.json
    // here.
    if (isLaravelKind(project.type()) && composerRequiresStatamic(project.path()))
        return QStringLiteral("icon-statamic");
    if (project.type() == ProjectType::staticSite) {
        if (const std::optional<QString> astro = astroIconName(project.path()))
            return *astro;
    }
    return typeIconName(project.type());
}

QString localUrlPathAndQuery(const Project &project)
{
    const QList<ProjectEnvironment *> environments = project.projectEnvironments();
    if (environments.isEmpty())
        return urlPathAndQuery(std::nullopt);
    // The fallback when no name matches; the loop replaces it with the first match.
    const ProjectEnvironment *chosen = environments.first();
    for (const ProjectEnvironment *environment : environments) {
        if (environment->name() == QLatin1String("local")) {
            chosen = environment;
            break;
        }
    }
    return urlPathAndQuery(chosen->localUrl());
}

} // namespace tessary
