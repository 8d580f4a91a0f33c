// The program started where no window can be shown: one line that says so and exit status 1, not
// Qt's abort.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kNoDisplay = QStringLiteral(
    "Tessary needs a graphical session: no display was found (DISPLAY and WAYLAND_DISPLAY are unset).\n");

struct Start
{
    const char *name;
    std::vector<std::pair<QString, QString>> variables; // on top of an environment without any display
    QStringList arguments;
    QString expected; // the whole of standard error, or empty when only the first line's start is known
    QString mentions; // a text the line must contain
};

} // namespace

TEST(StartWithoutDisplay, SaysSoInOneLineAndExitsWithStatusOne)
{
    // No X server answers on this display number here; the check keeps a stray one from hiding a fault.
    ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X4093")));

    const std::vector<Start> starts = {
        { "nothing set", {}, {}, kNoDisplay, {} },
        { "empty display variables", { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } }, {}, kNoDisplay, {} },
        { "the X11 platform asked for", { { "QT_QPA_PLATFORM", "xcb" } }, {}, kNoDisplay, {} },
        // The command line outranks the variable.
        { "X11 asked for on the command line", { { "QT_QPA_PLATFORM", "offscreen" } }, { "-platform", "xcb" },
            kNoDisplay, {} },
        { "an X display nobody serves", { { "DISPLAY", ":4093" } }, {}, {}, QStringLiteral(":4093") },
        { "a Wayland socket that is not there", { { "WAYLAND_DISPLAY", "tessary-test-no-such-socket" } }, {}, {}, {} },
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE" })
            environment.remove(QString::fromLatin1(name));
        for (const auto &[name, value] : start.variables)
            environment.insert(name, value);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(TESSARY_APP_EXECUTABLE));
        program.setArguments(start.arguments);
        program.start();
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";

        const QString errors = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        if (!start.expected.isEmpty()) {
            EXPECT_EQ(errors, start.expected);
        } else {
            EXPECT_TRUE(errors.startsWith(QLatin1String("Tessary needs a graphical session: ")))
                << errors.toStdString();
            EXPECT_EQ(errors.count(u'\n'), 1) << errors.toStdString();
            EXPECT_TRUE(errors.endsWith(QLatin1String(".\n"))) << errors.toStdString();
            EXPECT_TRUE(errors.contains(start.mentions)) << errors.toStdString();
        }
    }
}
