#pragma once

#include "core/RawValue.h"
#include "models/WordPressLayout.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

enum class WordPressLinkedFolderKind { theme, plugin };

constexpr auto rawValueTable(WordPressLinkedFolderKind)
{
    return std::to_array<RawValuePair<WordPressLinkedFolderKind>>(
        { { WordPressLinkedFolderKind::theme, "theme" }, { WordPressLinkedFolderKind::plugin, "plugin" } });
}

// "themes" or "plugins": the kind's folder inside the site's content folder.
QString directoryName(WordPressLinkedFolderKind kind);

// A theme or plugin folder that lives in a repository of its own and is linked into a WordPress
// site's content folder by a symbolic link.
struct WordPressLinkedFolder
{
    WordPressLinkedFolderKind kind = WordPressLinkedFolderKind::theme;
    // The link's name inside the site's themes or plugins folder.
    QString name;
    // The folder's place inside the repository, relative and without a leading "/"; empty when the
    // folder is the repository root itself.
    QString repoSubpath;

    bool operator==(const WordPressLinkedFolder &) const = default;

    // The link's path relative to the site root, e.g. "web/app/plugins/shop".
    static QString installRelativePath(WordPressLinkedFolderKind kind, const QString &name, WordPressLayout layout);
    // The folder inside the repository: the root itself, or the root joined with the subpath.
    static QString sourcePath(const QString &repositoryRoot, const QString &repoSubpath);
    // Themes in the order given, then plugins, all at the repository root; names are taken as given.
    static QList<WordPressLinkedFolder> folders(const QStringList &themeNames, const QStringList &pluginNames);

    // The stored JSON form: {"kind","name","repoSubpath"}, all strings.
    QJsonObject toJson() const;
    // Nothing unless the object has all three keys as strings and a known kind.
    static std::optional<WordPressLinkedFolder> fromJson(const QJsonValue &value);
    // A compact array with the keys in order and every "/" written as "\/".
    static QByteArray encodeList(const QList<WordPressLinkedFolder> &folders);
    // Nothing when the bytes are not such an array or any element does not read.
    static std::optional<QList<WordPressLinkedFolder>> decodeList(const QByteArray &bytes);
};

size_t qHash(const WordPressLinkedFolder &folder, size_t seed = 0);

} // namespace tessary
