#include "models/WordPressLinkedFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

using Kind = WordPressLinkedFolderKind;

void link(const QString &target, const QString &linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()), 0) << linkPath.toStdString();
}

} // namespace

TEST(WordPressLinkedFolder, PathsAndFolders)
{
    EXPECT_EQ(WordPressLinkedFolder::installRelativePath(Kind::plugin, QStringLiteral("shop"), WordPressLayout::bedrock),
        QStringLiteral("web/app/plugins/shop"));
    EXPECT_EQ(WordPressLinkedFolder::installRelativePath(Kind::theme, QStringLiteral("acme"), WordPressLayout::standard),
        QStringLiteral("wp-content/themes/acme"));
    EXPECT_EQ(WordPressLinkedFolder::sourcePath(QStringLiteral("/repo"), QString()), QStringLiteral("/repo"));
    EXPECT_EQ(WordPressLinkedFolder::sourcePath(QStringLiteral("/repo"), QStringLiteral("themes/acme")),
        QStringLiteral("/repo/themes/acme"));

    const QList<WordPressLinkedFolder> folders = WordPressLinkedFolder::folders(
        {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral(" p ")});
    const QList<WordPressLinkedFolder> expected = {{Kind::theme, QStringLiteral("b"), {}},
        {Kind::theme, QStringLiteral("a"), {}}, {Kind::theme, QStringLiteral("b"), {}},
        {Kind::plugin, QStringLiteral(" p "), {}}};
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(QSet<WordPressLinkedFolder>(folders.begin(), folders.end()).size(), 3);
}

TEST(WordPressLinkedFolder, JsonForm)
{
    const QList<WordPressLinkedFolder> folders = {{Kind::theme, QStringLiteral("acme"), {}},
        {Kind::plugin, QStringLiteral("shop"), QStringLiteral("plugins/shop")}};
    const QByteArray bytes = WordPressLinkedFolder::encodeList(folders);
    EXPECT_EQ(bytes,
        QByteArray(R"([{"kind":"theme","name":"acme","repoSubpath":""},{"kind":"plugin","name":"shop","repoSubpath":"plugins\/shop"}])"));
    EXPECT_EQ(WordPressLinkedFolder::decodeList(bytes), folders);

    // Keys in any order, extra keys ignored, slashes with or without the backslash.
    EXPECT_EQ(WordPressLinkedFolder::decodeList(R"([{"repoSubpath":"plugins/shop","extra":1,"name":"shop","kind":"plugin"}])"),
        (QList<WordPressLinkedFolder> {folders.at(1)}));
    EXPECT_EQ(WordPressLinkedFolder::decodeList("[]"), QList<WordPressLinkedFolder>());

    // One bad element makes the whole list unreadable.
    for (const char *bad : {R"([{"kind":"theme","name":"a","repoSubpath":""},{"kind":"mu-plugin","name":"b","repoSubpath":""}])",
             R"([{"kind":"Theme","name":"a","repoSubpath":""}])", R"([{"kind":"theme","name":"a"}])",
             R"([{"kind":"theme","name":3,"repoSubpath":""}])", R"({"kind":"theme"})", "not json", ""})
        EXPECT_EQ(WordPressLinkedFolder::decodeList(bad), std::nullopt) << bad;
}

TEST(WordPressLinkedFolder, DetectFindsLinksIntoTheRepository)
{
    QTemporaryDir root;
    const QString site = root.path() + QStringLiteral("/site");
    const QString repo = root.path() + QStringLiteral("/repo");
    QDir().mkpath(repo + QStringLiteral("/themes/acme"));
    QDir().mkpath(repo + QStringLiteral("/plugins/shop"));
    QDir().mkpath(root.path() + QStringLiteral("/repo-old/themes/acme"));
    QDir().mkpath(site + QStringLiteral("/wp-content/themes/real-theme"));

    const QString themes = site + QStringLiteral("/wp-content/themes");
    const QString plugins = site + QStringLiteral("/wp-content/plugins");
    link(repo + QStringLiteral("/themes/acme"), themes + QStringLiteral("/zeta"));           // absolute, into the repo
    link(QStringLiteral("../../../repo"), themes + QStringLiteral("/alpha"));                // relative, the root itself
    link(root.path() + QStringLiteral("/repo-old/themes/acme"), themes + QStringLiteral("/old")); // sibling with a longer name
    link(QStringLiteral("/nowhere/at/all"), themes + QStringLiteral("/dangling"));           // outside, and broken
    link(QStringLiteral("../../../repo/plugins/./shop/../shop"), plugins + QStringLiteral("/.shop")); // hidden, with . and ..
    link(repo + QStringLiteral("/plugins/missing"), plugins + QStringLiteral("/gone"));      // into the repo but dangling

    const QList<WordPressLinkedFolder> expected = {{Kind::theme, QStringLiteral("alpha"), {}},
        {Kind::theme, QStringLiteral("zeta"), QStringLiteral("themes/acme")},
        {Kind::plugin, QStringLiteral(".shop"), QStringLiteral("plugins/shop")},
        {Kind::plugin, QStringLiteral("gone"), QStringLiteral("plugins/missing")}};
    EXPECT_EQ(WordPressLinkedFolder::detect(site, repo), expected);
    // The repository path is made absolute and cleaned first.
    EXPECT_EQ(WordPressLinkedFolder::detect(site, repo + QStringLiteral("/themes/..")), expected);
    EXPECT_EQ(WordPressLinkedFolder::detect(site, repo + QStringLiteral("/")), expected);
}

TEST(WordPressLinkedFolder, DetectInBedrockAndWithoutFolders)
{
    QTemporaryDir root;
    const QString site = root.path() + QStringLiteral("/site");
    const QString repo = root.path() + QStringLiteral("/repo");
    QDir().mkpath(repo);
    test::writeFile(site + QStringLiteral("/web/app/mu-plugins/bedrock-autoloader.php"), "<?php\n");
    link(repo, site + QStringLiteral("/web/app/plugins/shop"));
    link(repo, site + QStringLiteral("/wp-content/plugins/ignored"));
    EXPECT_EQ(WordPressLinkedFolder::detect(site, repo),
        (QList<WordPressLinkedFolder> {{Kind::plugin, QStringLiteral("shop"), {}}}));

    EXPECT_TRUE(WordPressLinkedFolder::detect(root.path() + QStringLiteral("/no-site"), repo).isEmpty());

    // A themes folder that cannot be listed is passed over; the plugins are still found.
    QDir().mkpath(site + QStringLiteral("/web/app/themes"));
    link(repo, site + QStringLiteral("/web/app/themes/acme"));
    QFile::setPermissions(site + QStringLiteral("/web/app/themes"), QFileDevice::Permissions());
    const bool runsAsRoot = ::geteuid() == 0; // root reads folders whatever their mode
    const QList<WordPressLinkedFolder> found = WordPressLinkedFolder::detect(site, repo);
    QFile::setPermissions(site + QStringLiteral("/web/app/themes"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(found.size(), runsAsRoot ? 2 : 1);
    EXPECT_EQ(found.last(), (WordPressLinkedFolder {Kind::plugin, QStringLiteral("shop"), {}}));
}
