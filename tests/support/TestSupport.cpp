/*
 * Lets synchronous test code wait on Qt's event loop in passes capped at 10 ms, and locates or
 * writes the files tests need.
 */
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace tessary::test {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // A second look catches a condition that turned true between the loop's check and the
        // clock reading.
        if (timer.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void processEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Testing at the end gives even ms = 0 one pass.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < ms);
}

QString fakesDir()
{
    return QStringLiteral(TESSARY_TEST_FAKES_DIR);
}

QString writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(contents);
    return path;
}

} // namespace tessary::test
