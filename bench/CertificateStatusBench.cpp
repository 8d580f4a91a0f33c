// Certificate status of 2,000 local sites in one batch, as one check reads them
// (CertificateStatusService::readStatuses), against the shell loop that asks the openssl tool for
// each file's end date:  for f in *.crt; do openssl x509 -enddate -noout -in "$f"; done

#include "BenchSupport.h"

#include "services/herd/CertificateStatusService.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>

using namespace tessary;

namespace {

constexpr int kSites = 2000;

struct Fixture
{
    QTemporaryDir root;
    QSet<QString> keys;
    QHash<QString, QString> folders;

    Fixture()
    {
        // A few real certificates of different ages, made by the openssl tool, copied under each name.
        QStringList made;
        for (const int days : { 400, 90, 20, 5 }) {
            const QString path = root.filePath(QStringLiteral("template-%1.pem").arg(days));
            QProcess::execute(QStringLiteral("openssl"),
                { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                    QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("/dev/null"),
                    QStringLiteral("-out"), path, QStringLiteral("-days"), QString::number(days),
                    QStringLiteral("-subj"), QStringLiteral("/CN=site.test") });
            made.append(path);
        }
        const QString certificates = root.filePath(QStringLiteral("Certificates"));
        QDir().mkpath(certificates);
        for (int i = 0; i < kSites; ++i) {
            const QString key = QStringLiteral("site-%1.test").arg(i);
            QFile::copy(made.at(i % made.size()), certificates + QLatin1Char('/') + key + QStringLiteral(".crt"));
            keys.insert(key);
            folders.insert(key, certificates);
        }
    }

    QString certificates() const { return root.filePath(QStringLiteral("Certificates")); }
};

Fixture *g_fixture = nullptr;

void BM_CertificateStatusBatch(benchmark::State &state)
{
    for (auto _ : state) {
        const auto statuses = CertificateStatusService::readStatuses(
            g_fixture->keys, g_fixture->folders, CertificateStatusService::expiryWarningWindow);
        if (statuses.size() != kSites
            || statuses.value(QStringLiteral("site-0.test")).kind != CertificateStatus::Kind::valid)
            state.SkipWithError("the certificates were not read");
        benchmark::DoNotOptimize(statuses);
    }
}

void BM_OpensslLoop(benchmark::State &state)
{
    const std::string command = "cd '" + g_fixture->certificates().toStdString()
        + "' && for f in *.crt; do openssl x509 -enddate -noout -in \"$f\"; done >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the openssl loop failed");
}

} // namespace

BENCHMARK(BM_CertificateStatusBatch)->Iterations(5)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslLoop)->Iterations(1)->Repetitions(2)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    Fixture fixture;
    g_fixture = &fixture;
    return bench::runAndCompare(argc, argv, "BM_CertificateStatusBatch", "BM_OpensslLoop", 0.5);
}
