#include "models/WordPressLinkedFolder.h"

#include "core/FileProbe.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

namespace tessary {

QString directoryName(WordPressLinkedFolderKind kind)
{
    return kind == WordPressLinkedFolderKind::plugin ? QStringLiteral("plugins") : QStringLiteral("themes");
}

QString WordPressLinkedFolder::installRelativePath(
    WordPressLinkedFolderKind kind, const QString &name, WordPressLayout layout)
{
    return contentDirectory(layout) + QLatin1Char('/') + directoryName(kind) + QLatin1Char('/') + name;
}

QString WordPressLinkedFolder::sourcePath(const QString &repositoryRoot, const QString &repoSubpath)
{
    return repoSubpath.isEmpty() ? repositoryRoot : joinPath(repositoryRoot, repoSubpath);
}

QList<WordPressLinkedFolder> WordPressLinkedFolder::folders(
    const QStringList &themeNames, const QStringList &pluginNames)
{
    QList<WordPressLinkedFolder> result;
    for (const QString &name : themeNames)
        result.append({ WordPressLinkedFolderKind::theme, name, QString() });
    for (const QString &name : pluginNames)
        result.append({ WordPressLinkedFolderKind::plugin, name, QString() });
    return result;
}

QJsonObject WordPressLinkedFolder::toJson() const
{
    return QJsonObject { { QStringLiteral("kind"), rawValue(kind) }, { QStringLiteral("name"), name },
        { QStringLiteral("repoSubpath"), repoSubpath } };
}

std::optional<WordPressLinkedFolder> WordPressLinkedFolder::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue subpath = object.value(QStringLiteral("repoSubpath"));
    if (!kind.isString() || !name.isString() || !subpath.isString())
        return std::nullopt;
    const std::optional<WordPressLinkedFolderKind> parsed = fromRawValue<WordPressLinkedFolderKind>(kind.toString());
    if (!parsed)
        return std::nullopt;
    return WordPressLinkedFolder { *parsed, name.toString(), subpath.toString() };
}

QByteArray WordPressLinkedFolder::encodeList(const QList<WordPressLinkedFolder> &folders)
{
    QJsonArray array;
    for (const WordPressLinkedFolder &folder : folders)
        array.append(folder.toJson());
    // QJsonDocument orders keys alphabetically, which is already kind, name, repoSubpath. A "/" can
    // only occur inside strings, so escaping every one keeps the document valid.
    QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    bytes.replace("/", "\\/");
    return bytes;
}

std::optional<QList<WordPressLinkedFolder>> WordPressLinkedFolder::decodeList(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<WordPressLinkedFolder> folders;
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        const std::optional<WordPressLinkedFolder> folder = fromJson(element);
        if (!folder)
            return std::nullopt;
        folders.append(*folder);
    }
    return folders;
}

size_t qHash(const WordPressLinkedFolder &folder, size_t seed)
{
    return qHashMulti(seed, int(folder.kind), folder.name, folder.repoSubpath);
}

} // namespace tessary
