#include "services/creation/history/StarterThemeScaffold.h"

#include <QFileInfo>
#include <QStringList>

namespace tessary {

namespace {

using StarterTheme = BuildConfiguration::SymlinkSettings::StarterTheme;

// A path as it stands between double quotes of the command: the shell takes it literally.
QString quotedPathText(const QString &path)
{
    QString escaped;
    escaped.reserve(path.size());
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString styleText(StarterTheme starter, const QString &displayName, const QString &themeName)
{
    switch (starter) {
    case StarterTheme::blank:
        return QStringLiteral("/*\nTheme Name: ") + displayName
            + QStringLiteral("\nDescription: A custom WordPress theme\nVersion: 1.0.0\n*/");
    case StarterTheme::bricksChild:
        return QStringLiteral("/*\nTheme Name: ") + displayName
            + QStringLiteral("\nTemplate: bricks\nDescription: Bricks Builder child theme\nVersion: 1.0.0\n*/");
    case StarterTheme::underscores:
        return QStringLiteral("/*\nTheme Name: ") + displayName
            + QStringLiteral("\nDescription: Theme based on Underscores starter\nVersion: 1.0.0\nText Domain: ")
            + themeName + QStringLiteral("\n*/");
    }
    return {};
}

QString functionsText(
    StarterTheme starter, const QString &displayName, const QString &themeName, const QString &fn, const QString &cn)
{
    switch (starter) {
    case StarterTheme::blank:
        return QStringLiteral("<?php\n/**\n * ") + displayName
            + QStringLiteral(" Theme Functions\n */\n\n// Enqueue styles\nfunction ") + fn
            + QStringLiteral("_enqueue_styles() {\n    wp_enqueue_style('theme-style', get_stylesheet_uri(), array(), "
                             "'1.0.0');\n}\nadd_action('wp_enqueue_scripts', '")
            + fn + QStringLiteral("_enqueue_styles');");
    case StarterTheme::bricksChild:
        return QStringLiteral("<?php\n/**\n * ") + displayName
            + QStringLiteral(" - Bricks Child Theme\n */\n\n// Enqueue parent theme styles\nfunction ") + fn
            + QStringLiteral("_enqueue_styles() {\n    wp_enqueue_style('bricks-child', get_stylesheet_uri(), "
                             "array('bricks-frontend'), '1.0.0');\n}\nadd_action('wp_enqueue_scripts', '")
            + fn + QStringLiteral("_enqueue_styles', 20);\n\n// Add your custom functions below");
    case StarterTheme::underscores:
        return QStringLiteral("<?php\n/**\n * ") + displayName
            + QStringLiteral(" functions and definitions\n * Based on Underscores starter theme\n */\n\nif (!defined('")
            + cn + QStringLiteral("_VERSION')) {\n    define('") + cn
            + QStringLiteral("_VERSION', '1.0.0');\n}\n\nfunction ") + fn
            + QStringLiteral("_setup() {\n    add_theme_support('automatic-feed-links');\n    "
                             "add_theme_support('title-tag');\n    add_theme_support('post-thumbnails');\n    "
                             "add_theme_support('html5', array('search-form', 'comment-form', 'comment-list', "
                             "'gallery', 'caption', 'style', 'script'));\n\n    register_nav_menus(array(\n        "
                             "'primary' => esc_html__('Primary', '")
            + themeName + QStringLiteral("'),\n    ));\n}\nadd_action('after_setup_theme', '") + fn
            + QStringLiteral("_setup');\n\nfunction ") + fn + QStringLiteral("_scripts() {\n    wp_enqueue_style('")
            + themeName + QStringLiteral("-style', get_stylesheet_uri(), array(), ") + cn
            + QStringLiteral("_VERSION);\n}\nadd_action('wp_enqueue_scripts', '") + fn + QStringLiteral("_scripts');");
    }
    return {};
}

QString indexText(StarterTheme starter)
{
    if (starter == StarterTheme::blank)
        return QStringLiteral(
            "<?php get_header(); ?>\n<main>\n    <?php if (have_posts()) : while (have_posts()) : the_post(); ?>\n"
            "        <article>\n            <h1><?php the_title(); ?></h1>\n            <?php the_content(); ?>\n"
            "        </article>\n    <?php endwhile; endif; ?>\n</main>\n<?php get_footer(); ?>");
    return QStringLiteral(
        "<?php get_header(); ?>\n\n<main id=\"primary\" class=\"site-main\">\n    <?php\n    if (have_posts()) :\n"
        "        while (have_posts()) :\n            the_post();\n"
        "            get_template_part('template-parts/content', get_post_type());\n        endwhile;\n"
        "        the_posts_navigation();\n    else :\n        get_template_part('template-parts/content', 'none');\n"
        "    endif;\n    ?>\n</main>\n\n<?php get_sidebar(); get_footer(); ?>");
}

} // namespace

QString starterThemeDisplayName(const QString &themeName)
{
    QString spaced = themeName;
    spaced.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString starterThemeFunctionPrefix(const QString &themeName)
{
    QString prefix = themeName;
    return prefix.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString starterThemeConstantPrefix(const QString &themeName)
{
    return themeName.toUpper().replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString starterThemeCommand(const BuildConfiguration::SymlinkSettings &settings)
{
    const StarterTheme starter = settings.starterTheme;
    const QString linkPath = settings.linkPath();
    const QString folder = quotedPathText(linkPath);
    const QString themeName = settings.themeName;
    const QString displayName = starterThemeDisplayName(themeName);
    const QString fn = starterThemeFunctionPrefix(themeName);
    const QString cn = starterThemeConstantPrefix(themeName);

    QString command;
    const QFileInfo existing(linkPath);
    if (settings.overwriteExisting && !linkPath.isEmpty() && (existing.exists() || existing.isSymLink()))
        command += QStringLiteral("rm -rf \"") + folder + QStringLiteral("\" && ");
    command += QStringLiteral("mkdir -p \"") + folder;
    command += starter == StarterTheme::underscores ? QStringLiteral("/template-parts\" && cat > \"")
                                                    : QStringLiteral("\" && cat > \"");
    command += folder + QStringLiteral("/style.css\" << 'EOFSTYLE'\n") + styleText(starter, displayName, themeName)
        + QStringLiteral("\nEOFSTYLE\ncat > \"");
    command += folder + QStringLiteral("/functions.php\" << 'EOFFUNC'\n")
        + functionsText(starter, displayName, themeName, fn, cn);
    if (starter == StarterTheme::bricksChild)
        return command + QStringLiteral("\nEOFFUNC");
    command += QStringLiteral("\nEOFFUNC\ncat > \"");
    command += folder + QStringLiteral("/index.php\" << 'EOFINDEX'\n") + indexText(starter);
    if (starter == StarterTheme::blank)
        return command + QStringLiteral("\nEOFINDEX");
    command += QStringLiteral("\nEOFINDEX\ntouch \"");
    command += folder + QStringLiteral("/header.php\" \"") + folder + QStringLiteral("/footer.php\" \"") + folder
        + QStringLiteral("/sidebar.php\" && touch \"") + folder + QStringLiteral("/template-parts/content.php\" \"")
        + folder + QStringLiteral("/template-parts/content-none.php\"");
    return command;
}

} // namespace tessary
