#include "services/EngineServices.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#if TESSARY_TEST_APPLICATION == 2
#include <QApplication>
using TestApplication = QApplication;
#elif TESSARY_TEST_APPLICATION == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Every test process runs with TESSARY_TESTING=1, the offscreen platform and a HOME / XDG tree of its
// own, so no test reads or writes the real user's files. The private D-Bus session and keyring come
// from scripts/run-tests. Engine tests run under QCoreApplication (QGuiApplication where a folder
// needs Gui), so nothing in the engine can lean on Widgets; only interface tests get QApplication.
int main(int argc, char **argv)
{
    qputenv("TESSARY_TESTING", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tessary-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char *sub : { "home", "data", "config", "cache" })
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    qputenv("HOME", (base + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toUtf8());

    TestApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(false);
    // The same engine services as the application's, so code that asks for a shared instance
    // finds it; cases that want their own build it themselves.
    tessary::EngineServices services({ .forTesting = true });
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
