#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tessary::test {

// What a generated command did when zsh ran it.
struct ShellRun
{
    int status = -1;
    QString output; // standard output and error, interleaved
};

// Runs a command as the build does, through zsh (without startup files), in `folder`, with `extra`
// variables and `pathFolders` before the usual PATH.
inline ShellRun runInZsh(const QString &command, const QString &folder, const QMap<QString, QString> &extra = {},
    const QStringList &pathFolders = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    QStringList path = pathFolders;
    path.append(environment.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("PATH"), path.join(QLatin1Char(':')));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/bin/zsh"), { QStringLiteral("-f"), QStringLiteral("-c"), command });
    ShellRun run;
    if (!process.waitForStarted(10000)) {
        run.output = QStringLiteral("zsh did not start");
        return run;
    }
    process.waitForFinished(180000);
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// A folder of stand-ins for the tools the steps call: herd (the Valet-style host fake, logging to
// $HOME/valet-host-calls.log), wp (a PHP program), and composer, npm, npx, pnpm, yarn, bun and laravel
// (logging to $STEPS_FAKE_LOG).
inline void makeFakeTools(const QString &bin)
{
    QDir().mkpath(bin);
    const QString fakes = fakesDir();
    QFile::link(fakes + QStringLiteral("/valet-host"), bin + QStringLiteral("/herd"));
    QFile::link(fakes + QStringLiteral("/steps/wp-cli.php"), bin + QStringLiteral("/wp"));
    for (const char *tool : { "composer", "npm", "npx", "pnpm", "yarn", "bun", "laravel" })
        QFile::link(fakes + QStringLiteral("/steps/recording-tool"), bin + QLatin1Char('/') + QLatin1String(tool));
}

// The lines a fake wrote to its log, each with its fields separated by blanks for easy comparison.
inline QStringList fakeLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.replace(QChar(0x1f), QLatin1Char(' '));
    return lines;
}

} // namespace tessary::test
