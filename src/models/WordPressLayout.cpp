#include "models/WordPressLayout.h"

#include "core/FileProbe.h"

namespace tessary {

namespace {

// composer.json is searched as plain text, not parsed: a mention anywhere counts.
bool composerMentions(const QString &sitePath, QStringView needle)
{
    const std::optional<QString> text = readUtf8File(joinPath(sitePath, QStringLiteral("composer.json")));
    return text && text->contains(needle);
}

} // namespace

QString contentDirectory(WordPressLayout layout)
{
    return layout == WordPressLayout::bedrock ? QStringLiteral("web/app") : QStringLiteral("wp-content");
}

WordPressLayout detectWordPressLayout(const QString &sitePath)
{
    if (pathExists(joinPath(sitePath, QStringLiteral("web/app/mu-plugins/bedrock-autoloader.php"))))
        return WordPressLayout::bedrock;
    if (pathExists(joinPath(sitePath, QStringLiteral("web/app")))
        && pathExists(joinPath(sitePath, QStringLiteral("web/wp-config.php")))
        && pathExists(joinPath(sitePath, QStringLiteral("config/application.php"))))
        return WordPressLayout::bedrock;
    if (composerMentions(sitePath, u"\"roots/bedrock-autoloader\""))
        return WordPressLayout::bedrock;
    return WordPressLayout::standard;
}

bool detectWooCommerce(const QString &sitePath)
{
    const QString content = joinPath(sitePath, contentDirectory(detectWordPressLayout(sitePath)));
    if (pathExists(joinPath(content, QStringLiteral("plugins/woocommerce"))))
        return true;
    if (pathExists(joinPath(content, QStringLiteral("mu-plugins/woocommerce"))))
        return true;
    const std::optional<QString> composer = readUtf8File(joinPath(sitePath, QStringLiteral("composer.json")));
    return composer
        && (composer->contains(u"\"wpackagist-plugin/woocommerce\"") || composer->contains(u"\"woocommerce/woocommerce\""));
}

} // namespace tessary
