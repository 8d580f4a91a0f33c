/*
 * Holds the fixed table of icons per category and the lookups around it. A category's raw value is
 * its untranslated English name, which fromRawValue turns back into the enumerator and title uses
 * as the source text for translation. The tables are built on first use and handed out by const
 * reference, so callers share one copy. A new enumerator needs an entry in the table and in
 * allCases and a case in both switches.
 */
#include "ui/pickers/IconCategory.h"

#include <QCoreApplication>
#include <QStringList>

#include <map>

namespace tessary::IconCategories {

namespace {

// Builds each item through IconItem::named, so the artwork flag follows from the name's prefix and
// can't disagree with the table. The names must stay Latin-1, as fromLatin1 reads them byte by
// byte.
QList<IconItem> items(std::initializer_list<const char *> names)
{
    QList<IconItem> list;
    for (const char *name : names)
        list.append(IconItem::named(QString::fromLatin1(name)));
    return list;
}

const std::map<IconCategory, QList<IconItem>> &catalogue()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. The map sorts its keys by enumerator value, so the order of entries here
    // has no effect; the order of icons within each list is kept.
    static const std::map<IconCategory, QList<IconItem>> table {
        { IconCategory::developer,
            items({ "icon-laravel", "icon-livewire", "icon-statamic", "icon-wordpress", "icon-woocommerce",
                "icon-react", "icon-nextjs", "icon-vuejs", "icon-nuxt", "icon-svelte", "icon-angular", "icon-remix",
                "icon-astro", "icon-jamstack", "icon-nativephp", "icon-symfony", "icon-adonisjs", "icon-rails",
                "icon-html", "icon-js", "icon-vite", "icon-claude", "icon-codex", "icon-agents", "icon-website",
                "icon-ports", "icon-local", "icon-activity", "icon-snapshots" }) },
        { IconCategory::general,
            items(
                { "folder", "folder.badge.gear", "globe", "globe.americas", "server.rack", "cloud", "bolt.fill", "star",
                    "heart", "bookmark", "tag", "flag", "cube", "cube.box", "shippingbox", "archivebox", "tray.full",
                    "briefcase", "building.2", "house", "cart", "creditcard", "chart.bar", "chart.line.uptrend.xyaxis",
                    "person.2", "person.crop.circle", "lock", "key", "shield", "shield.checkered", "bell", "envelope",
                    "camera", "photo", "paintbrush", "paintpalette", "wand.and.stars", "sparkles", "leaf", "flame",
                    "drop", "sun.max", "moon", "gamecontroller", "headphones", "music.note", "mic", "video" }) },
        { IconCategory::tools,
            items({ "wrench", "hammer", "gearshape", "gearshape.2", "slider.horizontal.3", "tuningfork",
                "gauge.with.needle", "speedometer", "antenna.radiowaves.left.and.right", "network", "wifi", "cpu",
                "memorychip", "externaldrive", "internaldrive", "puzzlepiece.extension", "lifepreserver", "icon-npm",
                "icon-pnpm", "icon-yarn", "icon-bun", "icon-composer", "icon-herd" }) },
        { IconCategory::git,
            items({ "icon-git", "icon-git-branch", "icon-git-commit", "icon-git-merge", "icon-git-arrow-up",
                "icon-git-arrow-down", "icon-github" }) },
        { IconCategory::editors,
            items({ "icon-vscode", "icon-cursor", "icon-zed", "icon-phpstorm", "icon-sublime-text", "icon-xcode" }) },
        { IconCategory::databases,
            items({ "icon-tableplus", "icon-sequelace", "icon-dbeaver", "icon-datagrip", "icon-mysql-workbench",
                "icon-pgadmin", "icon-dbngin", "icon-beekeeper" }) },
        { IconCategory::terminals,
            items({ "icon-terminal", "icon-iterm", "icon-warp", "icon-kitty", "icon-alacritty", "icon-ghostty" }) },
    };
    return table;
}

} // namespace

const QList<IconCategory> &allCases()
{
    // This list alone sets the category order, and fromRawValue searches it, so a category left
    // out here could not be found by its raw value.
    static const QList<IconCategory> cases { IconCategory::developer, IconCategory::general, IconCategory::tools,
        IconCategory::git, IconCategory::editors, IconCategory::databases, IconCategory::terminals };
    return cases;
}

QString rawValue(IconCategory category)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new one. The last category breaks out to the final return, which also gives every path
    // a value.
    switch (category) {
    case IconCategory::developer:
        return QStringLiteral("Developer");
    case IconCategory::general:
        return QStringLiteral("General");
    case IconCategory::tools:
        return QStringLiteral("Tools");
    case IconCategory::git:
        return QStringLiteral("Git");
    case IconCategory::editors:
        return QStringLiteral("Editors");
    case IconCategory::databases:
        return QStringLiteral("Databases");
    case IconCategory::terminals:
        break;
    }
    return QStringLiteral("Terminals");
}

std::optional<IconCategory> fromRawValue(const QString &raw)
{
    // Compares against rawValue instead of keeping a second table, so the two directions can't
    // drift apart. The match is exact and case-sensitive: "Git" is found, while "git" and an empty
    // string give nullopt.
    for (const IconCategory category : allCases()) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

QString title(IconCategory category)
{
    // Without a matching translation in the "IconCategory" context, translate returns the source
    // text, so the title falls back to the raw value. The temporary UTF-8 buffer lives until the
    // call has finished.
    return QCoreApplication::translate("IconCategory", rawValue(category).toUtf8().constData());
}

QString symbolName(IconCategory category)
{
    switch (category) {
    case IconCategory::developer:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case IconCategory::general:
        return QStringLiteral("square.grid.2x2");
    case IconCategory::tools:
        return QStringLiteral("wrench.and.screwdriver");
    case IconCategory::git:
        return QStringLiteral("arrow.triangle.branch");
    case IconCategory::editors:
        return QStringLiteral("pencil.and.list.clipboard");
    case IconCategory::databases:
        return QStringLiteral("cylinder");
    case IconCategory::terminals:
        break;
    }
    return QStringLiteral("terminal");
}

const QList<IconItem> &icons(IconCategory category)
{
    // The map is const, so at() is used; it throws std::out_of_range for a category without an
    // entry. The returned reference stays valid because the table is never changed.
    return catalogue().at(category);
}

} // namespace tessary::IconCategories
