// Listing a host's proxies over 2,000 Nginx site files (HerdProxies::loadAll: names sorted, links
// skipped, each file read for its first proxy_pass address, certificates looked up), against
//   grep -l proxy_pass Nginx/*
// in the same Valet folder.

#include "BenchSupport.h"

#include "services/herd/HerdProxies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace tessary;

namespace {

// Writes a Valet folder of 2,000 site files once, then has two benchmarks read it: the in-process
// proxy listing and a shell running grep. Both reach the folder through g_fixture, which main sets
// before the benchmarks run. The fixture counts the proxies it writes, and the listing is checked
// against that count.
constexpr int kSiteFiles = 2000;

// An Nginx site file as the host writes one: a proxy to a dev server, or a PHP site.
QByteArray siteFile(int index, bool proxy)
{
    // The name is the domain that the fixture also uses as file name: index 7 gives site-7.test,
    // with a www alias beside it.
    QByteArray text = "server {\n    listen 127.0.0.1:80;\n    listen 127.0.0.1:443 ssl http2;\n    server_name site-"
        + QByteArray::number(index) + ".test www.site-" + QByteArray::number(index)
        + ".test;\n    root /;\n    charset utf-8;\n    client_max_body_size 512M;\n\n"
          "    ssl_certificate \"/Certificates/site.crt\";\n    ssl_certificate_key \"/Certificates/site.key\";\n\n";
    // Only this branch contains proxy_pass, so the PHP sites are neither listed nor matched by
    // grep. Index 1 gets port 3001, index 1999 port 4999.
    if (proxy)
        text += "    location / {\n        proxy_pass http://127.0.0.1:" + QByteArray::number(3000 + index % 5000)
            + ";\n        proxy_set_header Host $host;\n        proxy_set_header X-Real-IP $remote_addr;\n"
              "        proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
              "        proxy_set_header X-Forwarded-Proto $scheme;\n        proxy_http_version 1.1;\n"
              "        proxy_set_header Upgrade $http_upgrade;\n        proxy_set_header Connection \"upgrade\";\n    "
              "}\n";
    else
        text += "    location / {\n        rewrite ^ /server.php last;\n    }\n\n    location ~ \\.php$ {\n"
                "        fastcgi_split_path_info ^(.+\\.php)(/.+)$;\n        fastcgi_pass unix:/php-fpm.sock;\n"
                "        fastcgi_index server.php;\n        include fastcgi_params;\n    }\n";
    text += "    access_log off;\n    error_log \"/Log/nginx-error.log\";\n}\n";
    return text;
}

// Three of four sites are proxies, 1,500 in all. Even indexes get a certificate, 1,000 in all, of
// which 500 belong to proxies (i = 2, 6, 10 and so on).
struct Fixture
{
    QTemporaryDir root;
    int proxies = 0;

    Fixture()
    {
        // The folders must exist first, as opening a file for writing does not create its parent
        // folder.
        QDir().mkpath(valet() + QStringLiteral("/Nginx"));
        QDir().mkpath(valet() + QStringLiteral("/Sites"));
        QDir().mkpath(valet() + QStringLiteral("/Certificates"));
        for (int i = 0; i < kSiteFiles; ++i) {
            const QString domain = QStringLiteral("site-%1.test").arg(i);
            const bool proxy = i % 4 != 0;
            QFile file(valet() + QStringLiteral("/Nginx/") + domain);
            file.open(QIODevice::WriteOnly);
            file.write(siteFile(i, proxy));
            if (proxy)
                ++proxies;
            if (i % 2 == 0) {
                // Opening for writing is enough to create the file; the certificate stays empty.
                QFile certificate(valet() + QStringLiteral("/Certificates/") + domain + QStringLiteral(".crt"));
                certificate.open(QIODevice::WriteOnly);
            }
        }
    }

    QString valet() const { return root.path() + QStringLiteral("/config/valet"); }
};

Fixture *g_fixture = nullptr;

void BM_LoadAllProxies(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<HerdProxy> proxies = HerdProxies::loadAll(g_fixture->valet());
        // A listing that misses or adds a proxy is marked as an error, so a wrong answer cannot
        // pass for a fast one.
        if (proxies.size() != g_fixture->proxies)
            state.SkipWithError("not every proxy was listed");
        benchmark::DoNotOptimize(proxies);
    }
}

void BM_GrepProxyPass(benchmark::State &state)
{
    // The quotes keep a path with spaces in one piece. grep exits with 0 when at least one file
    // matches, so a failed cd or a run without matches shows up as a non-zero result below.
    const std::string command
        = "cd '" + g_fixture->valet().toStdString() + "' && grep -l proxy_pass Nginx/* >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("grep failed");
}

} // namespace

BENCHMARK(BM_LoadAllProxies)->Repetitions(7)->UseRealTime()->Unit(benchmark::kMillisecond);
// Real time matters here: grep works in a child process, whose CPU time is not counted as this
// program's.
BENCHMARK(BM_GrepProxyPass)->Repetitions(7)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same engine services as the program, with nothing posted to the desktop.
    tessary::EngineServices services({ .forTesting = true });
    Fixture fixture;
    // Points into main's own frame, which outlives the benchmark run.
    g_fixture = &fixture;
    return bench::runAndCompare(argc, argv, "BM_LoadAllProxies", "BM_GrepProxyPass", 2);
}
