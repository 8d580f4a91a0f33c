/*
 * Checks on real folders that a project is recognised by the configuration names the class itself
 * lists, so a name added to that list is tested without a change here.
 */
#include "services/devservers/AstroDevServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

TEST(AstroDevServer, RecognisesAnyConfigurationFile)
{
    EXPECT_FALSE(AstroDevServer::isAstroProject(QString()));
    EXPECT_TRUE(AstroDevServer::isAstroProject(QStringLiteral(TESSARY_SOURCE_DIR "/tests/support/fixtures/astro")));
    EXPECT_FALSE(AstroDevServer::isAstroProject(QStringLiteral(TESSARY_SOURCE_DIR "/tests/support/fixtures/static")));
    EXPECT_FALSE(AstroDevServer::isAstroProject(QStringLiteral("/does/not/exist")));

    for (const QString &name : AstroDevServer::configFileNames()) {
        QTemporaryDir dir;
        // Asked before the file is written, so the later true can come from this one name; the new
        // folder per turn keeps earlier names out.
        EXPECT_FALSE(AstroDevServer::isAstroProject(dir.path()));
        test::writeFile(dir.path() + QLatin1Char('/') + name, "");
        EXPECT_TRUE(AstroDevServer::isAstroProject(dir.path())) << name.toStdString();
    }
    // Only existence counts: a folder of that name does too, a near miss does not.
    QTemporaryDir dir;
    // mkpath makes a folder of this name, not a file.
    QDir().mkpath(dir.path() + QStringLiteral("/astro.config.ts"));
    EXPECT_TRUE(AstroDevServer::isAstroProject(dir.path()));
    QTemporaryDir other;
    test::writeFile(other.path() + QStringLiteral("/astro.config.json"), "{}");
    EXPECT_FALSE(AstroDevServer::isAstroProject(other.path()));
}
