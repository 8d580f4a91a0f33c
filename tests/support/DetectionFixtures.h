#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace tessary::test {

// A project folder checked in under tests/support/fixtures.
inline QString fixturePath(const char *name)
{
    return QStringLiteral(TESSARY_SOURCE_DIR "/tests/support/fixtures/") + QLatin1String(name);
}

// A project folder built by a test; a name ending in "/" makes a folder, any other a file.
class ScratchFolder
{
public:
    ScratchFolder() = default;
    ScratchFolder(std::initializer_list<const char *> entries)
    {
        for (const char *entry : entries)
            add(entry);
    }

    ScratchFolder &add(const char *name, const QByteArray &contents = "<?php\n")
    {
        const QString relative = QString::fromUtf8(name);
        if (relative.endsWith(QLatin1Char('/')))
            QDir().mkpath(path() + QLatin1Char('/') + relative);
        else
            writeFile(path() + QLatin1Char('/') + relative, contents);
        return *this;
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace tessary::test
