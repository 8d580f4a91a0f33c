// The terminal output box fed a long build log as a process delivers it: 100,000 lines (about 8 MB)
// in pieces of 4 KB, each piece cut into lines, appended and painted at once. Reports the total time
// the GUI thread spent and the longest single piece (a frame), against the goals of 1 s and 50 ms.

#include "BenchSupport.h"

#include "core/SharedInstance.h"
#include "services/EngineServices.h"
#include "ui/components/TerminalLineSplitter.h"
#include "ui/components/TerminalOutputList.h"
#include "ui/components/TerminalOutputView.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/SystemAppearance.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace tessary;

namespace {

// Compiler-like lines of varying length, 80 characters on average.
QString buildLog(int lineCount)
{
    QString text;
    text.reserve(qsizetype(lineCount) * 81);
    for (int i = 0; i < lineCount; ++i) {
        QString line = QStringLiteral("[%1/%2] Building CXX object src/CMakeFiles/tessary.dir/unit_%3.cpp.o")
                           .arg(i + 1)
                           .arg(lineCount)
                           .arg(i % 977);
        const int target = 40 + (i * 37) % 81;
        while (line.size() < target)
            line += QLatin1Char(' ') + QString::number(i % 10);
        text += line.left(target) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    EngineServices services({ .forTesting = true });
    SystemAppearance appearance;
    SharedInstance<SystemAppearance>::Registration appearanceRegistration(appearance);
    MotionDriver::setAnimationsEnabled(false);

    constexpr int lineCount = 100000;
    constexpr qsizetype pieceSize = 4096;
    const QString log = buildLog(lineCount);

    TerminalOutputView view(QStringLiteral("Terminal"), 220, false, false);
    view.resize(720, view.sizeHint().height());
    view.show();
    QApplication::processEvents();

    TerminalLineSplitter splitter;
    QElapsedTimer piece;
    qint64 totalNs = 0;
    qint64 longestNs = 0;
    for (qsizetype start = 0; start < log.size(); start += pieceSize) {
        piece.start();
        const QStringList texts = splitter.append(log.mid(start, pieceSize));
        const QList<TerminalOutputLine> lines = TerminalOutputLine::make(texts, TerminalOutputLine::OutputType::stdout);
        view.appendLines(lines);
        view.repaint();
        QApplication::processEvents();
        const qint64 elapsed = piece.nsecsElapsed();
        totalNs += elapsed;
        longestNs = std::max(longestNs, elapsed);
    }
    std::printf("%lld lines, %.1f MB, %lld pieces\n", static_cast<long long>(view.list()->lineCount()),
        double(log.size()) / 1e6, static_cast<long long>((log.size() + pieceSize - 1) / pieceSize));
    bench::reportGoal(
        "terminal output view, 100,000 lines in 4 KB pieces: GUI-thread time", double(totalNs) / 1e6, 1000, "ms");
    bench::reportGoal(
        "terminal output view, 100,000 lines in 4 KB pieces: longest frame", double(longestNs) / 1e6, 50, "ms");
    return view.list()->lineCount() == lineCount ? 0 : 1;
}
