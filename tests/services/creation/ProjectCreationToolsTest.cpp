/*
 * Runs tool detection on the view model against a fixed catalogue and checks what becomes of the
 * Herd settings and the PHP versions. A test calls useTools first, because that builds a new model
 * around the catalogue and drops whatever was set on the old one. Where installed PHP matters,
 * installHerdPHP writes small scripts into Herd's folder beforehand. The configuration is read
 * only after detectTools has been awaited, and TearDown removes Herd's support folder again.
 */
#include "CreationTestSupport.h"
#include "TestSupport.h"

#include "models/ValetHost.h"

#include <QDir>
#include <QFile>

namespace tessary {
namespace {

// The tools catalogue as a test sets it.
class ListedTools final : public ToolDetection
{
public:
    explicit ListedTools(QList<ResolvedPlugin> tools)
        : m_tools(std::move(tools))
    { }
    QCoro::Task<void> detectPlugins() override
    {
        // Counted so that a test can tell a real detection run from a mere read of the list.
        ++detections;
        co_return;
    }
    QList<ResolvedPlugin> resolvedPlugins() const override { return m_tools; }
    int detections = 0;

private:
    QList<ResolvedPlugin> m_tools;
};

struct ToolsFixture : test::CreationFixture
{
    std::unique_ptr<ListedTools> tools;

    void useTools(const QList<ResolvedPlugin> &listed)
    {
        tools = std::make_unique<ListedTools>(listed);
        ProjectCreationViewModel::Collaborators collaborators;
        collaborators.defaults = defaults.get();
        collaborators.tools = tools.get();
        model = std::make_unique<ProjectCreationViewModel>(std::nullopt, collaborators);
    }

    // Laravel Herd's bin folder under the test's home, with PHP binaries that report their version.
    void installHerdPHP(const QStringList &versions, const QString &active)
    {
        const QString bin = ValetHost::herd().binFolder();
        ASSERT_TRUE(QDir().mkpath(bin));
        for (const QString &version : versions) {
            // The dots go and two digits stay: 8.3.14 becomes 8314 and then php83.
            const QString name = QStringLiteral("php") + QString(version).remove(QLatin1Char('.')).left(2);
            const QString path = test::writeFile(bin + QLatin1Char('/') + name,
                QStringLiteral("#!/bin/sh\necho 'PHP %1 (cli)'\n").arg(version).toUtf8());
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // QFile::link does not replace an existing file, so an earlier link has to go first.
        QFile::remove(bin + QStringLiteral("/php"));
        // The active version is passed as major and minor only: 8.4 gives php84, the name written
        // above for 8.4.2.
        ASSERT_TRUE(QFile::link(
            bin + QStringLiteral("/php") + QString(active).remove(QLatin1Char('.')), bin + QStringLiteral("/php")));
    }

    void TearDown() override { QDir(ValetHost::herd().supportFolder).removeRecursively(); }
};

TEST_F(ToolsFixture, WithoutTheLocalHostTheHerdSettingsGoAndThePHPVersionsStay)
{
    useTools({ tool(QStringLiteral("herd"), false), tool(QStringLiteral("git"), true) });
    const QList<PHPVersion> earlier { PHPVersion { QStringLiteral("8.3.1"), QStringLiteral("8.3.1") } };
    model->setAvailablePHPVersions(earlier);
    test::await(model->detectTools());
    EXPECT_EQ(tools->detections, 1);
    EXPECT_EQ(model->availablePlugins().size(), 2);
    EXPECT_FALSE(model->configuration().herdSettings);
    EXPECT_EQ(model->availablePHPVersions(), earlier);
}

TEST_F(ToolsFixture, WithoutACatalogueNothingIsTakenAsMissing)
{
    // useTools was not called, so nothing reports herd as absent and the Herd settings must
    // survive detection.
    test::await(model->detectTools());
    EXPECT_TRUE(model->configuration().herdSettings);
}

TEST_F(ToolsFixture, AVersionTheHostLacksGivesWayToTheActiveOne)
{
    installHerdPHP({ QStringLiteral("8.3.14"), QStringLiteral("8.4.2") }, QStringLiteral("8.4"));
    useTools({ tool(QStringLiteral("herd"), true) });
    // No 8.1 script exists, so the version behind the php link, 8.4.2, takes over. 8.3.0 stays as
    // configured, although the installed patch is 8.3.14, since major and minor agree.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("8.1.0"), QStringLiteral("8.4.2") },
        { QStringLiteral("8.3.0"), QStringLiteral("8.3.0") },
    };
    for (const auto &[configured, expected] : cases) {
        BuildConfiguration configuration = model->configuration();
        configuration.phpVersion = PHPVersion { configured, configured };
        model->setConfiguration(configuration);
        test::await(model->detectTools());
        // Two scripts give two versions; the php link is not counted as a third.
        EXPECT_EQ(model->availablePHPVersions().size(), 2);
        ASSERT_TRUE(model->configuration().phpVersion) << qPrintable(configured);
        EXPECT_EQ(model->configuration().phpVersion->version, expected) << qPrintable(configured);
    }
}

} // namespace
} // namespace tessary
