/*
 * Inspects a WordPress site folder through file probes and text searches in composer.json. The
 * layout is the base of the rest: it decides which content directory the WooCommerce check and the
 * linked-folder search look in. That search reads each link's own text, makes it an absolute path
 * and compares it as text with the repository root. No result is cached, so each call reads the
 * disk again.
 */
#include "services/projects/WordPressDetection.h"

#include "core/FileProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace tessary {

namespace {

// composer.json is searched as plain text, not parsed: a mention anywhere counts.
bool composerMentions(const QString &sitePath, QStringView needle)
{
    const std::optional<QString> text = readUtf8File(joinPath(sitePath, QStringLiteral("composer.json")));
    return text && text->contains(needle);
}

// readlink(2): the link's own text, or nothing for an entry that is not a link or cannot be read.
std::optional<QString> readLink(const QString &path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    // readlink cuts a long target without an error, so a length that fills the whole buffer may be
    // a cut path and is refused.
    if (length < 0 || length >= buffer.size())
        return std::nullopt;
    // readlink writes no terminating null; the returned length alone marks the end of the text.
    buffer.truncate(qsizetype(length));
    return QFile::decodeName(buffer);
}

void detectKind(
    WordPressLinkedFolderKind kind, const QString &content, const QString &root, QList<WordPressLinkedFolder> &found)
{
    const QString folder = joinPath(content, directoryName(kind));
    const QDir dir(folder);
    // A missing or unreadable folder adds nothing and leaves earlier finds in place.
    if (!dir.exists() || !dir.isReadable())
        return;
    // System brings in dangling links; Hidden the dot-entries.
    QStringList names
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Ascending by Unicode scalar value, which is the byte order of UTF-8.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString &name : names) {
        const std::optional<QString> target = readLink(joinPath(folder, name));
        if (!target)
            continue;
        // A relative target counts from the folder holding the link: in /s/a/b, "../../repo/x"
        // becomes /s/repo/x. This is text work only, so the target need not exist and further
        // links along it are not followed.
        const QString resolved = QDir::cleanPath(QDir::isAbsolutePath(*target) ? *target : joinPath(folder, *target));
        // With root /r/shop, a link to /r/shop itself gets an empty relative path and
        // /r/shop/themes/x gets "themes/x". The added slash keeps /r/shop-old out, and the + 1
        // skips that slash.
        if (resolved == root)
            found.append({ kind, name, QString() });
        else if (resolved.startsWith(root + QLatin1Char('/')))
            found.append({ kind, name, resolved.mid(root.size() + 1) });
    }
}

} // namespace

WordPressLayout detectWordPressLayout(const QString &sitePath)
{
    if (pathExists(joinPath(sitePath, QStringLiteral("web/app/mu-plugins/bedrock-autoloader.php"))))
        return WordPressLayout::bedrock;
    // All three must be present; web/app alone does not make a site Bedrock.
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
    // The layout has to be known first, as the plugin folders lie under a different content
    // directory in each.
    const QString content = joinPath(sitePath, contentDirectory(detectWordPressLayout(sitePath)));
    if (pathExists(joinPath(content, QStringLiteral("plugins/woocommerce"))))
        return true;
    if (pathExists(joinPath(content, QStringLiteral("mu-plugins/woocommerce"))))
        return true;
    const std::optional<QString> composer = readUtf8File(joinPath(sitePath, QStringLiteral("composer.json")));
    return composer
        && (composer->contains(u"\"wpackagist-plugin/woocommerce\"")
            || composer->contains(u"\"woocommerce/woocommerce\""));
}

QList<WordPressLinkedFolder> detectWordPressLinkedFolders(const QString &sitePath, const QString &repositoryPath)
{
    // Made absolute and cleaned in the same way as the link targets, since the two are compared as
    // text; a trailing slash left here would break the match. Symbolic links within the repository
    // path stay unresolved.
    const QString root = QDir::cleanPath(QFileInfo(repositoryPath).absoluteFilePath());
    const QString content = joinPath(sitePath, contentDirectory(detectWordPressLayout(sitePath)));
    QList<WordPressLinkedFolder> found;
    detectKind(WordPressLinkedFolderKind::theme, content, root, found);
    detectKind(WordPressLinkedFolderKind::plugin, content, root, found);
    return found;
}

} // namespace tessary
