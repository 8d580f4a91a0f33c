#include "models/WordPressLinkedFolder.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

using Kind = WordPressLinkedFolderKind;

TEST(WordPressLinkedFolder, PathsAndFolders)
{
    EXPECT_EQ(contentDirectory(WordPressLayout::standard), QStringLiteral("wp-content"));
    EXPECT_EQ(contentDirectory(WordPressLayout::bedrock), QStringLiteral("web/app"));
    EXPECT_EQ(
        WordPressLinkedFolder::installRelativePath(Kind::plugin, QStringLiteral("shop"), WordPressLayout::bedrock),
        QStringLiteral("web/app/plugins/shop"));
    EXPECT_EQ(
        WordPressLinkedFolder::installRelativePath(Kind::theme, QStringLiteral("acme"), WordPressLayout::standard),
        QStringLiteral("wp-content/themes/acme"));
    EXPECT_EQ(WordPressLinkedFolder::sourcePath(QStringLiteral("/repo"), QString()), QStringLiteral("/repo"));
    EXPECT_EQ(WordPressLinkedFolder::sourcePath(QStringLiteral("/repo"), QStringLiteral("themes/acme")),
        QStringLiteral("/repo/themes/acme"));

    const QList<WordPressLinkedFolder> folders = WordPressLinkedFolder::folders(
        { QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b") }, { QStringLiteral(" p ") });
    const QList<WordPressLinkedFolder> expected
        = { { Kind::theme, QStringLiteral("b"), {} }, { Kind::theme, QStringLiteral("a"), {} },
              { Kind::theme, QStringLiteral("b"), {} }, { Kind::plugin, QStringLiteral(" p "), {} } };
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(QSet<WordPressLinkedFolder>(folders.begin(), folders.end()).size(), 3);
}

TEST(WordPressLinkedFolder, JsonForm)
{
    const QList<WordPressLinkedFolder> folders = { { Kind::theme, QStringLiteral("acme"), {} },
        { Kind::plugin, QStringLiteral("shop"), QStringLiteral("plugins/shop") } };
    const QByteArray bytes = WordPressLinkedFolder::encodeList(folders);
    EXPECT_EQ(bytes,
        QByteArray(
            R"([{"kind":"theme","name":"acme","repoSubpath":""},{"kind":"plugin","name":"shop","repoSubpath":"plugins\/shop"}])"));
    EXPECT_EQ(WordPressLinkedFolder::decodeList(bytes), folders);

    // Keys in any order, extra keys ignored, slashes with or without the backslash.
    EXPECT_EQ(WordPressLinkedFolder::decodeList(
                  R"([{"repoSubpath":"plugins/shop","extra":1,"name":"shop","kind":"plugin"}])"),
        (QList<WordPressLinkedFolder> { folders.at(1) }));
    EXPECT_EQ(WordPressLinkedFolder::decodeList("[]"), QList<WordPressLinkedFolder>());

    // One bad element makes the whole list unreadable.
    for (const char *bad :
        { R"([{"kind":"theme","name":"a","repoSubpath":""},{"kind":"mu-plugin","name":"b","repoSubpath":""}])",
            R"([{"kind":"Theme","name":"a","repoSubpath":""}])", R"([{"kind":"theme","name":"a"}])",
            R"([{"kind":"theme","name":3,"repoSubpath":""}])", R"({"kind":"theme"})", "not json", "" })
        EXPECT_EQ(WordPressLinkedFolder::decodeList(bad), std::nullopt) << bad;
}
