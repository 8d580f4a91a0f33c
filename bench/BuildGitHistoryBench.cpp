// The git history the build writes for a site copied from a server (20,000 files): initialisation with
// its first commit, the commits and tags of the copy's two steps and the closing commit, against one
// "git init && git add -A && git commit" of the same tree.
//
// The site is generated at run time in a temporary folder and copied afresh for every run (the copy is
// not timed); nothing is kept.

#include "BenchSupport.h"

#include "platform/UserDefaults.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/creation/history/BuildGitHistory.h"
#include "services/creation/history/GitCommandRunner.h"
#include "services/creation/history/GithubService.h"
#include "services/secrets/KeychainService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tessary;

namespace {

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

QTemporaryDir *g_root = nullptr;

QString sitePath()
{
    return g_root->filePath(QStringLiteral("site"));
}

// A tree shaped like a WordPress site: 200 folders of 100 PHP, CSS and JS files of 1–4 KB of text.
bool generateSite()
{
    QRandomGenerator random(20000);
    static const char *const kinds[] = { ".php", ".css", ".js" };
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString dir = QStringLiteral("%1/wp-content/plugins/plugin-%2/includes").arg(sitePath()).arg(folder);
        if (!QDir().mkpath(dir))
            return false;
        for (int file = 0; file < kFilesPerFolder; ++file) {
            QByteArray text;
            const int lines = 20 + int(random.bounded(80));
            for (int line = 0; line < lines; ++line)
                text += "$value_" + QByteArray::number(random.generate()) + " = compute(" + QByteArray::number(line)
                    + ", 'plugin-" + QByteArray::number(folder) + "');\n";
            QFile out(QStringLiteral("%1/file-%2%3").arg(dir).arg(file).arg(QLatin1String(kinds[file % 3])));
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
                return false;
        }
    }
    return true;
}

// A fresh copy of the site at `target`, untimed; false (the run marked failed) when it cannot be made.
bool copySite(benchmark::State &state, const QString &target)
{
    state.PauseTiming();
    QDir(target).removeRecursively();
    const bool copied = QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), sitePath(), target }) == 0;
    state.ResumeTiming();
    if (!copied)
        state.SkipWithError("could not copy the site");
    return copied;
}

bool runGit(const QString &folder, const QStringList &arguments)
{
    QProcess git;
    // Without git's background maintenance, which would otherwise still be repacking one run's tree
    // while the next is timed; the build's own commits never start it either.
    const QStringList prefix
        = { QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("maintenance.auto=false") };
    git.start(QStringLiteral("/usr/bin/git"), prefix + arguments);
    return git.waitForFinished(-1) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<double> g_baseline;
std::vector<double> g_ours;

void BM_GitAddAllCommit(benchmark::State &state)
{
    const QString folder = g_root->filePath(QStringLiteral("baseline"));
    for (auto _ : state) {
        if (!copySite(state, folder))
            break;
        QElapsedTimer timer;
        timer.start();
        const bool done = runGit(folder, { QStringLiteral("init"), QStringLiteral("-q") })
            && runGit(folder, { QStringLiteral("add"), QStringLiteral("-A") })
            && runGit(folder,
                { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("copy") });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!done) {
            state.SkipWithError("git failed");
            break;
        }
        state.SetIterationTime(seconds);
        g_baseline.push_back(seconds);
    }
    QDir(folder).removeRecursively();
}

void BM_BuildGitHistory(benchmark::State &state)
{
    QTemporaryDir settings;
    auto store = std::make_shared<InMemorySecretStore>();
    KeychainService keychain(store);
    UserDefaults defaults(settings.filePath(QStringLiteral("defaults.json")));
    GithubService github(keychain, defaults, QUrl(QStringLiteral("http://127.0.0.1:9")));
    GitCommandRunner runner;

    BuildGitHistory::Inputs inputs;
    inputs.configuration.projectName = QStringLiteral("copied-site");
    inputs.configuration.targetDirectory = QUrl::fromLocalFile(g_root->path());
    inputs.configuration.gitSettings.remoteUrl.clear();
    inputs.totalSteps = 2;
    const QString folder = g_root->filePath(inputs.configuration.projectName);
    const QStringList stepNames
        = { QStringLiteral("Copy files from server"), QStringLiteral("Clone database into local") };

    for (auto _ : state) {
        if (!copySite(state, folder))
            break;
        QString transcript;
        BuildGitHistory history(
            inputs, [&transcript](const QString &text) { transcript += text; }, runner, github);
        QElapsedTimer timer;
        timer.start();
        const bool initialised = QCoro::waitFor(history.initializeGitRepository()).succeeded();
        for (int i = 0; initialised && i < stepNames.size(); ++i)
            QCoro::waitFor(history.commitBuildStep(i, stepNames[i]));
        if (initialised)
            QCoro::waitFor(history.finishGitHistory());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!initialised || transcript.contains(QStringLiteral("⚠️"))) {
            state.SkipWithError(qPrintable(transcript));
            break;
        }
        state.SetIterationTime(seconds);
        g_ours.push_back(seconds);
    }
    QDir(folder).removeRecursively();
}

} // namespace

BENCHMARK(BM_GitAddAllCommit)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGitHistory)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tessary::EngineServices services({ .forTesting = true });
    for (const char *role : { "AUTHOR", "COMMITTER" }) {
        qputenv(QByteArray(QByteArray("GIT_") + role + "_NAME").constData(), "Bench");
        qputenv(QByteArray(QByteArray("GIT_") + role + "_EMAIL").constData(), "bench@example.test");
    }
    QTemporaryDir root;
    g_root = &root;
    std::printf("Generating a site of %d files in %s ...\n", kFolders * kFilesPerFolder, qPrintable(root.path()));
    std::fflush(stdout);
    if (!generateSite())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double oursMs = g_ours.empty() ? bench::notMeasured : median(g_ours) * 1000;
    const double baselineMs = g_baseline.empty() ? bench::notMeasured : median(g_baseline) * 1000;
    std::printf("git history of a %d-file site: build history %.0f ms, git add -A && git commit %.0f ms (medians)\n",
        kFolders * kFilesPerFolder, oursMs, baselineMs);
    bench::reportGoal(
        "post-build git history / one git add -A && git commit (medians)", bench::ratioOf(oursMs, baselineMs), 1.3);
    return 0;
}
