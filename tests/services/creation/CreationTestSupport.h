/*
 * Gives creation tests a view model over a settings file in a temporary folder, with helpers that
 * prepare configurations and tools and count change signals. SetUp makes the settings before the
 * model, because the model is handed a plain pointer to them. A test may call makeModel again to
 * get a fresh model over the same settings.
 */
#pragma once

#include "platform/UserDefaults.h"
#include "services/creation/ProjectCreationViewModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessary::test {

// A view model with its own settings file, so a test's settings reach nobody else.
struct CreationFixture : testing::Test
{
    // Members are destroyed in reverse order, so the model goes before the settings it points to,
    // and the folder is removed last.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ProjectCreationViewModel> model;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
        makeModel();
    }

    // Replaces the current model, so pointers to the old one and connections made on it end here.
    void makeModel(const std::optional<BuildConfiguration> &configuration = std::nullopt)
    {
        ProjectCreationViewModel::Collaborators collaborators;
        collaborators.defaults = defaults.get();
        model = std::make_unique<ProjectCreationViewModel>(configuration, collaborators);
    }

    // A configuration for a project named `name` in a fresh folder of this test.
    BuildConfiguration configurationNamed(const QString &name) const
    {
        // Starts from the current model's configuration, so a model must exist and its other
        // choices carry over. The target directory is the parent: "named" ends up in
        // <folder>/named.
        BuildConfiguration configuration = model->configuration();
        configuration.projectName = name;
        configuration.targetDirectory = QUrl::fromLocalFile(folder.path());
        return configuration;
    }

    static ResolvedPlugin tool(const QString &id, bool installed, std::optional<QString> version = std::nullopt,
        std::optional<QString> minimum = std::nullopt)
    {
        ResolvedPlugin plugin;
        plugin.plugin.id = id;
        plugin.plugin.name = id;
        plugin.plugin.minimumVersion = std::move(minimum);
        plugin.state.isInstalled = installed;
        plugin.state.installedVersion = std::move(version);
        return plugin;
    }

    // How many times `field` was reported while `action` ran.
    int notificationsOf(ProjectCreationViewModel::Field field, const std::function<void()> &action)
    {
        int count = 0;
        const auto connection = QObject::connect(model.get(), &ProjectCreationViewModel::changed,
            [&](ProjectCreationViewModel::Field changed) { count += changed == field ? 1 : 0; });
        action();
        // The lambda refers to the local count, so it must be disconnected before this function
        // returns.
        QObject::disconnect(connection);
        return count;
    }
};

} // namespace tessary::test
