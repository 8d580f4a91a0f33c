#include "models/WordPressLinkedFolder.h"

#include "core/FileProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace tessary {

namespace {

// readlink(2): the link's own text, or nothing for an entry that is not a link or cannot be read.
std::optional<QString> readLink(const QString &path)
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    if (length < 0 || length >= buffer.size())
        return std::nullopt;
    buffer.truncate(qsizetype(length));
    return QFile::decodeName(buffer);
}

void detectKind(WordPressLinkedFolderKind kind, const QString &content, const QString &root,
    QList<WordPressLinkedFolder> &found)
{
    const QString folder = joinPath(content, directoryName(kind));
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return;
    // System brings in dangling links; Hidden the dot-entries.
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Ascending by Unicode scalar value, which is the byte order of UTF-8.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString &name : names) {
        const std::optional<QString> target = readLink(joinPath(folder, name));
        if (!target)
            continue;
        const QString resolved
            = QDir::cleanPath(QDir::isAbsolutePath(*target) ? *target : joinPath(folder, *target));
        if (resolved == root)
            found.append({kind, name, QString()});
        else if (resolved.startsWith(root + QLatin1Char('/')))
            found.append({kind, name, resolved.mid(root.size() + 1)});
    }
}

} // namespace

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

QList<WordPressLinkedFolder> WordPressLinkedFolder::folders(const QStringList &themeNames, const QStringList &pluginNames)
{
    QList<WordPressLinkedFolder> result;
    for (const QString &name : themeNames)
        result.append({WordPressLinkedFolderKind::theme, name, QString()});
    for (const QString &name : pluginNames)
        result.append({WordPressLinkedFolderKind::plugin, name, QString()});
    return result;
}

QList<WordPressLinkedFolder> WordPressLinkedFolder::detect(const QString &sitePath, const QString &repositoryPath)
{
    const QString root = QDir::cleanPath(QFileInfo(repositoryPath).absoluteFilePath());
    const QString content = joinPath(sitePath, contentDirectory(detectWordPressLayout(sitePath)));
    QList<WordPressLinkedFolder> found;
    detectKind(WordPressLinkedFolderKind::theme, content, root, found);
    detectKind(WordPressLinkedFolderKind::plugin, content, root, found);
    return found;
}

QJsonObject WordPressLinkedFolder::toJson() const
{
    return QJsonObject {{QStringLiteral("kind"), rawValue(kind)}, {QStringLiteral("name"), name},
        {QStringLiteral("repoSubpath"), repoSubpath}};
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
    return WordPressLinkedFolder {*parsed, name.toString(), subpath.toString()};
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
