#include "services/creation/history/RuntimeVersionPinning.h"

#include "TestSupport.h"
#include "services/runtime/RuntimeProviderRegistry.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// A provider that records what it was asked to pin and answers as told.
class RecordingProvider final : public RuntimeProvider
{
public:
    RecordingProvider(QString id, QString name)
        : m_id(std::move(id))
        , m_name(std::move(name))
    { }

    QStringList calls;
    bool succeeds = true;

    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    bool isAvailable() const override { return true; }
    bool isInstalled() const override { return true; }
    QStringList siteNames() const override { return {}; }
    QCoro::Task<bool> setPhpVersion(const QString &site, const QString &phpVersion) override
    {
        calls.append(QStringLiteral("php ") + site + QLatin1Char(' ') + phpVersion);
        co_return succeeds;
    }
    QCoro::Task<bool> removePhpIsolation(const QString &) override { co_return false; }
    QCoro::Task<bool> setNodeVersion(const QString &site, const QString &nodeVersion) override
    {
        calls.append(QStringLiteral("node ") + site + QLatin1Char(' ') + nodeVersion);
        co_return succeeds;
    }
    bool managesLifecycle() const override { return false; }
    bool tracksRunState() const override { return false; }
    QCoro::Task<bool> start(Project &) override { co_return false; }
    QCoro::Task<bool> stop(Project &) override { co_return false; }
    QCoro::Task<bool> restart(Project &) override { co_return false; }
    ProjectRunState runState(const Project &) const override { return ProjectRunState::stopped; }
    QCoro::Task<void> refreshStatus(Project &) override { co_return; }
    QCoro::Task<QString> logs(const Project &) override { co_return QString(); }

private:
    QString m_id;
    QString m_name;
};

struct PinningFixture : testing::Test
{
    RecordingProvider *herd = new RecordingProvider(QStringLiteral("herd"), QStringLiteral("Laravel Herd"));
    RecordingProvider *ferncastle = new RecordingProvider(QStringLiteral("ferncastle"), QStringLiteral("Ferncastle"));
    RuntimeProviderRegistry registry { std::unique_ptr<RuntimeProvider>(herd),
        std::unique_ptr<RuntimeProvider>(ferncastle),
        std::make_unique<RecordingProvider>(QStringLiteral("container"), QStringLiteral("Containers")) };
    QString transcript;

    QString pin(std::optional<QString> php, const QString &runtime, const QList<ServiceSpec> &services)
    {
        std::optional<PHPVersion> version;
        if (php) {
            version = PHPVersion {};
            version->version = *php;
        }
        test::await(pinRuntimeVersions(QStringLiteral("shop"), version, runtime, services, registry,
            [this](const QString &text) { transcript += text; }));
        return transcript;
    }
};

ServiceSpec node(const QString &version, bool enabled = true)
{
    return ServiceSpec { ServiceSpec::Kind::node, version, enabled };
}

TEST_F(PinningFixture, NothingChosenPrintsNothing)
{
    EXPECT_EQ(
        pin(std::nullopt, QStringLiteral("herd"), { ServiceSpec { ServiceSpec::Kind::php, "8.3", true } }), QString());
    EXPECT_TRUE(herd->calls.isEmpty());
}

TEST_F(PinningFixture, PhpShowsTheFullVersionAndPinsTheShortOne)
{
    EXPECT_EQ(pin(QStringLiteral("8.3.1"), QStringLiteral("ferncastle"), {}),
        QStringLiteral("\n⚙️ Configuring Ferncastle to use PHP 8.3.1 for shop...\n"
                       "✓ PHP 8.3.1 configured for Ferncastle site\n"));
    EXPECT_EQ(ferncastle->calls, QStringList { QStringLiteral("php shop 8.3") });
}

TEST_F(PinningFixture, RefusalsGiveTheCommandToRunByHand)
{
    ferncastle->succeeds = false;
    EXPECT_EQ(pin(QStringLiteral("8.3.1"), QStringLiteral("ferncastle"), { node(QStringLiteral("20")) }),
        QStringLiteral(
            "\n⚙️ Configuring Ferncastle to use PHP 8.3.1 for shop...\n"
            "⚠️ Could not configure PHP version in Ferncastle. You may need to run: ferncastle isolate 8.3 "
            "--site=shop\n"
            "\n⚙️ Configuring Ferncastle to use Node 20 for shop...\n"
            "⚠️ Could not configure the Node version in Ferncastle. You may need to run: ferncastle "
            "isolate-node 20 --site=shop\n"));
}

TEST_F(PinningFixture, OnlyTheFirstEnabledNodeServiceCounts)
{
    pin(std::nullopt, QStringLiteral("herd"), { node(QStringLiteral("18"), false), node(QStringLiteral("22")) });
    EXPECT_EQ(herd->calls, QStringList { QStringLiteral("node shop 22") });

    herd->calls.clear();
    pin(std::nullopt, QStringLiteral("herd"), { node(QString()), node(QStringLiteral("20")) });
    EXPECT_TRUE(herd->calls.isEmpty());
}

TEST_F(PinningFixture, AnUnknownRuntimeUsesLaravelHerdAndItsCommand)
{
    herd->succeeds = false;
    const QString text = pin(QStringLiteral("8.2"), QStringLiteral("no-such-runtime"), {});
    EXPECT_EQ(herd->calls, QStringList { QStringLiteral("php shop 8.2") });
    EXPECT_TRUE(text.contains(QStringLiteral("in Laravel Herd. You may need to run: herd isolate 8.2 --site=shop\n")))
        << text.toStdString();
}

} // namespace
