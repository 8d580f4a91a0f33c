/*
 * Answers small questions about paths and text files, turning each failure into false or an empty
 * optional.
 */
#include "core/FileProbe.h"

#include <QFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace tessary {

bool pathExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    // stat(2) follows links, so a dangling link is absent; any kind of entry is present.
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QString> readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // What readAll() got before a read error looks like a short file, so the error state is
    // checked before the bytes are used.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Stateless makes a character cut off at the end of the file an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString joinPath(const QString &folder, const QString &name)
{
    // "/" and "etc" give "/etc", not "//etc".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace tessary
