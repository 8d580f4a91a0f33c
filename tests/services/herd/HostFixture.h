#pragma once

#include "TestSupport.h"
#include "models/HerdProxy.h"
#include "models/ValetHost.h"
#include "models/ValetSite.h"
#include "services/activity/ActivityService.h"
#include "services/shell/PermissionsService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace tessary {

// Readable values in failure messages.
inline void PrintTo(const ValetSite &site, std::ostream *os)
{
    *os << "{" << site.name.toStdString() << ", " << site.path.toStdString() << ", " << site.isSecure << "}";
}

inline void PrintTo(const HerdProxy &proxy, std::ostream *os)
{
    *os << "{" << proxy.domain.toStdString() << ", " << proxy.target.toString().toStdString() << ", " << proxy.isSecure
        << "}";
}

} // namespace tessary

namespace tessary::test {

// Empties the test's HOME, so a case never sees what an earlier case of the same program left there
// (ctest runs each case alone, but the program can run them all at once). Declare it first.
struct FreshHome
{
    FreshHome()
    {
        QDir home(QDir::homePath());
        for (const QString &entry :
            home.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = home.filePath(entry);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
};

// A Valet-style host's folders built under the test's own HOME, as the host application would leave
// them: the tool (the fake in tests/fakes) in its bin folder, and the Valet folder's files.
class HostFixture
{
public:
    explicit HostFixture(const ValetHost &host)
        : m_host(host)
    { }

    const ValetHost &host() const { return m_host; }
    QString valetFolder() const { return m_host.valetFolder(); }

    // The fake tool under the host's command name.
    void installTool() const
    {
        QDir().mkpath(m_host.binFolder());
        QFile::remove(m_host.toolPath());
        ASSERT_TRUE(QFile::link(fakesDir() + QStringLiteral("/valet-host"), m_host.toolPath()));
    }

    // A fake PHP binary of the bin folder, printing `versionLine` for -v (nothing when empty).
    void installPhp(const QString &name, const QByteArray &versionLine) const
    {
        QDir().mkpath(m_host.binFolder());
        const QString path = m_host.binFolder() + QLatin1Char('/') + name;
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(fakesDir() + QStringLiteral("/php-binary"), path));
        if (!versionLine.isEmpty())
            writeFile(path + QStringLiteral(".version"), versionLine);
    }

    QString writeValetFile(const QString &relative, const QByteArray &contents) const
    {
        return writeFile(valetFolder() + QLatin1Char('/') + relative, contents);
    }

    // "Sites/<name>" as a link to the folder.
    void linkSite(const QString &name, const QString &folder) const
    {
        QDir().mkpath(valetFolder() + QStringLiteral("/Sites"));
        ASSERT_TRUE(QFile::link(folder, valetFolder() + QStringLiteral("/Sites/") + name));
    }

    // A proxy's Nginx site file for "<domain>" forwarding to the address.
    void writeProxy(const QString &domain, const QString &target) const
    {
        writeValetFile(QStringLiteral("Nginx/") + domain,
            QStringLiteral("server {\n    listen 127.0.0.1:80;\n    server_name %1;\n    location / {\n        "
                           "proxy_pass %2;\n        proxy_set_header Host $host;\n    }\n}\n")
                .arg(domain, target)
                .toUtf8());
    }

    // What the next call of the tool answers: output, status, and a script run first.
    static void answer(const QString &tool, const QString &command, const QByteArray &output, int status = 0,
        const QByteArray &script = {})
    {
        const QString base = QDir::homePath() + QStringLiteral("/.valet-host/") + tool + QLatin1Char('-') + command;
        writeFile(base + QStringLiteral(".out"), output);
        writeFile(base + QStringLiteral(".status"), QByteArray::number(status));
        if (!script.isEmpty())
            writeFile(base + QStringLiteral(".sh"), script);
    }

    // Each call of a fake tool so far: its name, then its arguments.
    static QList<QStringList> calls()
    {
        QList<QStringList> calls;
        QFile log(QDir::homePath() + QStringLiteral("/valet-host-calls.log"));
        if (!log.open(QIODevice::ReadOnly))
            return calls;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (!line.isEmpty())
                calls.append(QString::fromUtf8(line).split(QChar(0x1f)));
        return calls;
    }

    static QStringList phpCalls()
    {
        QFile log(QDir::homePath() + QStringLiteral("/php-calls.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    ValetHost m_host;
};

// The messages logged under the category since the log was last cleared, oldest first.
inline QStringList loggedLines(const QString &category, std::optional<ActivityType> level = std::nullopt)
{
    QStringList lines;
    for (const ActivityEntry &entry : ActivityService::shared().entries())
        if (entry.thread == category && (!level || entry.type == *level)
            && entry.status != QLatin1String("Activity log cleared"))
            lines.prepend(entry.status);
    return lines;
}

// Turns a permission off for one test and back on afterwards.
class PermissionOff
{
public:
    explicit PermissionOff(PermissionsService::Permission permission)
        : m_permission(permission)
    {
        PermissionsService::setEnabled(permission, false);
    }
    ~PermissionOff() { PermissionsService::setEnabled(m_permission, true); }
    PermissionOff(const PermissionOff &) = delete;
    PermissionOff &operator=(const PermissionOff &) = delete;

private:
    PermissionsService::Permission m_permission;
};

} // namespace tessary::test
