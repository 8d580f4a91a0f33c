#pragma once

#include "FakeGithubServer.h"
#include "platform/UserDefaults.h"
#include "platform/secrets/InMemorySecretStore.h"
#include "services/creation/history/GithubService.h"
#include "services/secrets/KeychainService.h"

#include <QTemporaryDir>

#include <memory>

namespace tessary::test {

// A GitHub client of its own, talking to a fake GitHub, with its token in an in-memory secret store and
// its settings in a file of its own.
struct FakeGithub
{
    QTemporaryDir folder;
    FakeGithubServer server;
    std::shared_ptr<InMemorySecretStore> store = std::make_shared<InMemorySecretStore>();
    KeychainService keychain { store };
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    GithubService github { keychain, defaults, server.baseUrl() };
};

} // namespace tessary::test
