// 100,000 activity-log calls (plain, with URL credentials, 2,000 characters) against the same strings
// written with syslog(3) alone.
#include "BenchSupport.h"

#include "platform/UserDefaults.h"
#include "services/activity/ActivityService.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <syslog.h>

using namespace tessary;

namespace {

constexpr int kCalls = 100000;

QStringList messages()
{
    return { QStringLiteral("Started project Shop on http://shop.test"),
        QStringLiteral("Cloning https://deploy:ghp_s3cr3tT0ken@github.com/acme/shop.git into /home/me/Sites/shop"),
        QString(2000, QLatin1Char('x')) };
}

void ActivityLog(benchmark::State &state)
{
    QTemporaryDir folder;
    ActivityService::Options options;
    options.dataFolder = folder.path();
    options.writesToDisk = true;
    ActivityService service(options);
    const QStringList texts = messages();
    const QString category = QStringLiteral("Benchmark");
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i)
            service.log(category, texts.at(i % 3), ActivityType::info);
}

void SyslogAlone(benchmark::State &state)
{
    openlog("com.veldmark.Tessary", LOG_PID | LOG_NDELAY, LOG_USER);
    QList<QByteArray> texts;
    for (const QString &text : messages())
        texts.append(text.toUtf8());
    const char *category = "Benchmark";
    for (auto _ : state)
        for (int i = 0; i < kCalls; ++i)
            syslog(LOG_INFO, "[%s] %s", category, texts.at(i % 3).constData());
}

} // namespace

BENCHMARK(ActivityLog)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SyslogAlone)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    // The bench's settings live in its own HOME (scripts/run-bench); logging stays on.
    UserDefaults::standard().remove(QStringLiteral("activityEnabled"));
    return tessary::bench::runAndCompare(argc, argv, "ActivityLog", "SyslogAlone", 3.0);
}
