#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace tessary::test {

// The user's shell pinned to zsh, with a startup file of the test's own in the private home folder, for
// the life of the object.
class PinnedShell
{
public:
    explicit PinnedShell(const QByteArray &zshrc = "PROMPT='build%# '\nunsetopt BEEP\n")
        : m_previous(qgetenv("SHELL"))
    {
        qputenv("SHELL", "/bin/zsh");
        writeFile(zshrcPath(), zshrc);
    }
    ~PinnedShell()
    {
        qputenv("SHELL", m_previous);
        QFile::remove(zshrcPath());
    }
    PinnedShell(const PinnedShell &) = delete;
    PinnedShell &operator=(const PinnedShell &) = delete;

    static QString zshrcPath() { return QDir::homePath() + QStringLiteral("/.zshrc"); }

private:
    QByteArray m_previous;
};

} // namespace tessary::test
