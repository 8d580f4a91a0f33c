#include "models/ValetHost.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tessary;

TEST(ValetHostTest, TheTwoHostsAndTheirFolders)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(ValetHost::all(), (QList<ValetHost> { ValetHost::herd(), ValetHost::ferncastle() }));
    EXPECT_EQ(ValetHost::herd().valetFolder(), home + "/Library/Application Support/Herd/config/valet");
    EXPECT_EQ(ValetHost::ferncastle().toolPath(), home + "/Library/Application Support/Ferncastle/bin/ferncastle");
    EXPECT_EQ(ValetHost::ferncastle().certificatesFolder(),
        home + "/Library/Application Support/Ferncastle/config/valet/Certificates");
    EXPECT_TRUE(ValetHost::herd().isHerd());
    ValetHost renamed = ValetHost::herd();
    renamed.displayName = "Herd";
    EXPECT_FALSE(renamed.isHerd());
}

TEST(ValetHostTest, RuntimeIdentifiersNameTheirHostExactly)
{
    EXPECT_EQ(ValetHost::hostForRuntimeId(std::nullopt), ValetHost::herd());
    EXPECT_EQ(ValetHost::hostForRuntimeId(QStringLiteral("herd")), ValetHost::herd());
    EXPECT_EQ(ValetHost::hostForRuntimeId(QStringLiteral("ferncastle")), ValetHost::ferncastle());
    for (const char *id : { "Herd", "", "apple-container" })
        EXPECT_EQ(ValetHost::hostForRuntimeId(QString::fromLatin1(id)), std::nullopt) << id;
}

TEST(ValetHostTest, TextsAndCommandsForFerncastle)
{
    const ValetHost &fern = ValetHost::ferncastle();
    EXPECT_EQ(fern.rebrandText("Open Laravel Herd"), "Open Ferncastle");
    EXPECT_EQ(fern.rebrandText("Herd is off"), "Ferncastle is off");
    EXPECT_EQ(ValetHost::herd().rebrandText("Open Laravel Herd"), "Open Laravel Herd");

    const QList<std::pair<QString, QString>> commands {
        { "herd link --secure", "ferncastle link --secure" },
        { "cd x && herd secure", "cd x && ferncastle secure" },
        { "(herd isolate 8.3)", "(ferncastle isolate 8.3)" },
        { "a;herd b|herd c", "a;ferncastle b|ferncastle c" },
        { "echo herd", "echo herd" },
        { "/usr/bin/herd link", "/usr/bin/herd link" },
        { "herdsman run", "herdsman run" },
        { "\"$HOME/Library/Application Support/Herd/bin/php83\" -v",
            "\"$HOME/Library/Application Support/Ferncastle/bin/php83\" -v" },
    };
    for (const auto &[line, expected] : commands)
        EXPECT_EQ(fern.rewriteCommand(line), expected) << line.toStdString();
    EXPECT_EQ(ValetHost::herd().rewriteCommand("herd link"), "herd link");
}
