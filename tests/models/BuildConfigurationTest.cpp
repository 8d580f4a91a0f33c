/*
 * Pins down how a build configuration starts out, is written to JSON and read back, and which
 * names, addresses and paths are derived from it. Two helpers supply the JSON tests: one fills in
 * a configuration with values unlike the defaults, the other gives the smallest readable object,
 * which tests then damage or extend. The remaining tests set fields directly and check passwords,
 * slugs, domains, overwrite approval, WordPress values and theme links, with emphasis on blank
 * input and on limits.
 */
#include "models/BuildConfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");

// The git flags are false and the branch is "trunk" because the defaults are true and "main": a
// setting lost on the way and refilled from its default would then break the round trip.
BuildConfiguration fullConfiguration()
{
    BuildConfiguration c;
    c.projectName = "Shop Front";
    c.targetDirectory = QUrl::fromLocalFile("/home/dev/My Sites");
    c.stackProfile = StackProfile::wordpressTheme;
    c.gitSettings.initializeRepository = false;
    c.gitSettings.initialBranch = "trunk";
    c.gitSettings.remoteUrl = "git@github.com:me/shop.git";
    c.gitSettings.pushAfterCreate = false;
    c.gitSettings.createRepoIfNeeded = false;
    c.gitSettings.repoIsPrivate = false;
    c.gitSettings.gitignoreTemplate = "vendor/\n";
    c.gitSettings.generateGitignore = false;
    c.gitSettings.generateEnvFile = false;
    c.herdSettings = BuildConfiguration::HerdSettings { false, false, " Shop.TEST " };
    c.wordpressSettings = BuildConfiguration::WordPressSettings { "boss", "kept-elsewhere", "me@x.test", "Shop" };
    c.symlinkSettings = BuildConfiguration::SymlinkSettings { true, "shop-theme", "shop-repo", "/home/dev/themes",
        BuildConfiguration::SymlinkSettings::StarterTheme::underscores, true };
    c.phpVersion = PHPVersion { "8.3.4", "8.3.4", true, PHPVersion::Source::herd };
    c.overwriteApprovedPath = "/home/dev/My Sites/Shop Front";
    return c;
}

// Herd settings are reset because a new configuration has them switched on. What is left is an
// object with just the four required keys, so removing one of them makes it unreadable.
QJsonObject minimalJson()
{
    BuildConfiguration c;
    c.projectName = "site";
    c.targetDirectory = QUrl::fromLocalFile("/tmp");
    c.herdSettings.reset();
    return c.toJson();
}

} // namespace

TEST(BuildConfigurationTest, NewConfigurationStartsFromTheDefaults)
{
    const BuildConfiguration c;
    EXPECT_EQ(c.projectName, "");
    EXPECT_EQ(c.stackProfile, StackProfile::laravelFull);
    EXPECT_TRUE(c.gitSettings.initializeRepository);
    EXPECT_EQ(c.gitSettings.initialBranch, "main");
    EXPECT_EQ(c.gitSettings.remoteUrl, "");
    EXPECT_TRUE(c.gitSettings.pushAfterCreate && c.gitSettings.createRepoIfNeeded && c.gitSettings.repoIsPrivate);
    EXPECT_TRUE(c.gitSettings.generateGitignore && c.gitSettings.generateEnvFile);
    EXPECT_FALSE(c.gitSettings.gitignoreTemplate);
    ASSERT_TRUE(c.herdSettings);
    EXPECT_TRUE(c.herdSettings->linkToHerd && c.herdSettings->secureWithSSL);
    EXPECT_FALSE(c.herdSettings->customDomain);
    EXPECT_FALSE(c.wordpressSettings || c.symlinkSettings || c.phpVersion || c.overwriteApprovedPath);

    const BuildConfiguration::WordPressSettings wp;
    EXPECT_EQ(wp.adminUsername, "admin");
    // No password was given: constructing the settings already generates one of 20 characters.
    EXPECT_EQ(wp.adminPassword.size(), 20);
    EXPECT_EQ(wp.adminEmail, "");
    const BuildConfiguration::SymlinkSettings link;
    EXPECT_FALSE(link.enabled || link.overwriteExisting);
    EXPECT_EQ(link.starterTheme, BuildConfiguration::SymlinkSettings::StarterTheme::blank);
}

TEST(BuildConfigurationTest, FullConfigurationRoundTripsThroughBytesWithoutThePassword)
{
    const BuildConfiguration original = fullConfiguration();
    const QByteArray bytes = original.toJsonBytes();
    EXPECT_FALSE(bytes.contains("kept-elsewhere"));
    EXPECT_FALSE(bytes.contains("adminPassword"));

    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    // The folder is stored as a URL, not a path, so the blank in "My Sites" is written as %20.
    // Reading it back with toLocalFile turns it into a blank again.
    EXPECT_EQ(json["targetDirectory"].toString(), "file:///home/dev/My%20Sites");
    // Enum cases are stored as their raw text. Changing such a text would make configurations that
    // were stored earlier unreadable, as the unknown profile case further down shows.
    EXPECT_EQ(json["stackProfile"].toString(), "WordPress (Starter Theme)");
    EXPECT_EQ(json["symlinkSettings"].toObject()["starterTheme"].toString(), "_s (Starter Theme)");
    EXPECT_EQ(json["phpVersion"].toObject()["source"].toString(), "Herd");

    auto decoded = BuildConfiguration::fromJsonBytes(bytes);
    ASSERT_TRUE(decoded) << decoded.error().message().toStdString();
    EXPECT_EQ(decoded->targetDirectory.toLocalFile(), "/home/dev/My Sites");
    // The password comes back as a fresh one until the draft's reader puts the kept one back.
    ASSERT_TRUE(decoded->wordpressSettings);
    EXPECT_EQ(decoded->wordpressSettings->adminPassword.size(), 20);
    EXPECT_NE(decoded->wordpressSettings->adminPassword, "kept-elsewhere");
    // Putting the password back removes the one expected difference, so the comparison below can
    // cover the whole configuration.
    decoded->wordpressSettings->adminPassword = "kept-elsewhere";
    EXPECT_EQ(*decoded, original);
}

TEST(BuildConfigurationTest, AbsentOptionalsAreLeftOutAndStayAbsent)
{
    const QJsonObject json = minimalJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and says nothing
    // about the order of writing.
    EXPECT_EQ(json.keys(), (QStringList { "gitSettings", "projectName", "stackProfile", "targetDirectory" }));
    EXPECT_FALSE(json["gitSettings"].toObject().contains("gitignoreTemplate"));

    auto decoded = BuildConfiguration::fromJson(json);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->herdSettings || decoded->wordpressSettings || decoded->symlinkSettings || decoded->phpVersion
        || decoded->overwriteApprovedPath);
    EXPECT_EQ(decoded->toJson(), json);

    QJsonObject withNull = json;
    // An explicit null under an optional key is accepted like a missing key, not rejected as a
    // wrong type.
    withNull["phpVersion"] = QJsonValue::Null;
    EXPECT_TRUE(BuildConfiguration::fromJson(withNull));
}

TEST(BuildConfigurationTest, StoredPasswordIsUsedWhenPresent)
{
    // Writing leaves the password out, but reading still honours one that is there. It has to be
    // added to the JSON by hand here because toJson would not produce it.
    QJsonObject json = minimalJson();
    json["wordpressSettings"] = QJsonObject { { "adminUsername", "a" }, { "adminPassword", "old-secret" },
        { "adminEmail", "" }, { "siteTitle", "" } };
    auto decoded = BuildConfiguration::fromJson(json);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->wordpressSettings->adminPassword, "old-secret");
}

TEST(BuildConfigurationTest, DamagedStoredFormsAreUnreadableAsAWhole)
{
    // The object is taken by value, so removing a key leaves the caller's object as it was.
    auto without = [](QJsonObject object, const QString &key) {
        object.remove(key);
        return object;
    };
    auto nestedWithout = [&](const QString &nestedKey, const QString &key) {
        QJsonObject json = minimalJson();
        // toObject returns a copy. The shortened object must be assigned back, or the outer JSON
        // would stay intact and the case would test nothing.
        json[nestedKey] = without(json[nestedKey].toObject(), key);
        return json;
    };
    QJsonObject wrongProfile = minimalJson();
    wrongProfile["stackProfile"] = "laravel api";
    QJsonObject wrongType = minimalJson();
    wrongType["projectName"] = 7;
    QJsonObject badTheme = fullConfiguration().toJson();
    auto link = badTheme["symlinkSettings"].toObject();
    // The starter theme has a case named blank, but its name is not its stored text, so "Blank"
    // must be refused and not quietly mapped to it.
    link["starterTheme"] = "Blank";
    badTheme["symlinkSettings"] = link;
    QJsonObject badPhp = fullConfiguration().toJson();
    badPhp["phpVersion"] = without(badPhp["phpVersion"].toObject(), "isActive");
    QJsonObject badUrl = minimalJson();
    // An empty string is a valid JSON string but no usable folder, so having the right type is not
    // enough.
    badUrl["targetDirectory"] = "";
    QJsonObject herdAsText = minimalJson();
    herdAsText["herdSettings"] = "yes";

    const QList<std::pair<const char *, QJsonObject>> cases = {
        { "no gitSettings", without(minimalJson(), "gitSettings") },
        { "no projectName", without(minimalJson(), "projectName") },
        { "git without generateEnvFile", nestedWithout("gitSettings", "generateEnvFile") },
        { "unknown profile", wrongProfile },
        { "name not a string", wrongType },
        { "unknown starter theme", badTheme },
        { "php version lacks a key", badPhp },
        { "empty target", badUrl },
        { "herd settings not an object", herdAsText },
    };
    for (const auto &[label, json] : cases) {
        const auto decoded = BuildConfiguration::fromJson(json);
        EXPECT_FALSE(decoded) << label;
        // A failed EXPECT does not leave the loop, and error() may be read only when there is no
        // value, hence the check.
        if (!decoded) {
            EXPECT_FALSE(decoded.error().message().isEmpty());
        }
    }
    EXPECT_FALSE(BuildConfiguration::fromJsonBytes("{not json"));
    // Well-formed JSON whose top level is an array is refused as well, since a configuration must
    // be an object.
    EXPECT_FALSE(BuildConfiguration::fromJsonBytes("[]"));
}

TEST(BuildConfigurationTest, GeneratedPasswordsUseOnlyTheAlphabet)
{
    EXPECT_EQ(BuildConfiguration::WordPressSettings::generatePassword(0), "");
    // Collects characters over all 200 passwords. With even drawing each of the 55 would turn up
    // about 73 times, so a missing one points to a fault and not to chance.
    QSet<QChar> seen;
    for (int i = 0; i < 200; ++i) {
        const QString password = BuildConfiguration::WordPressSettings::generatePassword(20);
        ASSERT_EQ(password.size(), 20);
        for (QChar c : password) {
            ASSERT_TRUE(alphabet.contains(c)) << password.toStdString();
            seen.insert(c);
        }
    }
    // 4,000 draws reach every one of the 55 letters unless the drawing is broken.
    EXPECT_EQ(seen.size(), alphabet.size());
}

TEST(BuildConfigurationTest, SlugsKeepLettersOfAnyScriptAndSingleHyphens)
{
    // Text without a letter or digit falls back to "project". Blanks, underscores and hyphens in a
    // row give one hyphen, so "a - b" becomes "a-b", while an apostrophe or "!" goes without
    // leaving one: "it's 2024" becomes "its-2024". Hyphens at the ends are dropped and accented
    // letters are lower-cased but kept.
    const QList<std::pair<QString, QString>> cases = {
        { "", "project" },
        { "---", "project" },
        { "My_Cool  Site", "my-cool-site" },
        { QString::fromUtf8("Caf\xc3\xa9 \xc3\x89t\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9-\xc3\xa9t\xc3\xa9") },
        { "a--b", "a-b" },
        { "a - b", "a-b" },
        { "-Shop!-", "shop" },
        { "it's 2024", "its-2024" },
        { QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac") },
    };
    for (const auto &[text, slug] : cases)
        EXPECT_EQ(slugify(text), slug) << qPrintable(text);
}

TEST(BuildConfigurationTest, DomainIsTheCustomOneAsTypedOrTheSlugDotTest)
{
    BuildConfiguration::HerdSettings herd;
    EXPECT_EQ(herd.domain("My Shop"), "my-shop.test");
    // An empty custom domain counts as none, so the slug is used.
    herd.customDomain = "";
    EXPECT_EQ(herd.domain("My Shop"), "my-shop.test");
    // A custom domain is neither trimmed nor lower-cased; whoever uses the result gets the blanks
    // and capitals as typed.
    herd.customDomain = " Shop.LOCAL ";
    EXPECT_EQ(herd.domain("My Shop"), " Shop.LOCAL ");
}

TEST(BuildConfigurationTest, OverwriteApprovalHoldsForTheStandardisedFolderOnly)
{
    BuildConfiguration c;
    c.projectName = "shop";
    c.targetDirectory = QUrl::fromLocalFile("/home/dev/Sites/");
    EXPECT_FALSE(c.isOverwriteApproved());
    // The approval names the project folder itself, which is the target directory plus the project
    // name. The trailing separator in the target must not matter.
    c.overwriteApprovedPath = "/home/dev/Sites/shop";
    EXPECT_TRUE(c.isOverwriteApproved());
    c.targetDirectory = QUrl::fromLocalFile("/home/dev/Sites/../Sites//");
    EXPECT_TRUE(c.isOverwriteApproved()) << "dots and doubled separators are resolved";
    c.projectName = "shop2";
    EXPECT_FALSE(c.isOverwriteApproved()) << "a new name withdraws the approval";
    c.projectName = "shop";
    // The approved path never changed; it just no longer equals the folder that the settings point
    // to. Approval is worked out on each call, so nothing has to reset it when the name or target
    // is edited.
    c.targetDirectory = QUrl::fromLocalFile("/home/dev/Other");
    EXPECT_FALSE(c.isOverwriteApproved());
}

TEST(BuildConfigurationTest, WordPressAdministratorDefaultsAndValidation)
{
    using WordPress = BuildConfiguration::WordPressSettings;
    // A username of blanks counts as empty and becomes "admin", and an empty email becomes one
    // built from the project name. Validation looks at these resolved values, so the settings pass
    // for "shop" but fail for "my shop".
    WordPress wp { "  ", "pw", "", "" };
    EXPECT_EQ(wp.resolvedAdminUsername(), "admin");
    EXPECT_EQ(wp.resolvedAdminEmail("shop"), "admin@shop.test");
    EXPECT_EQ(wp.validationMessage("shop"), std::nullopt);
    EXPECT_TRUE(wp.validationMessage("my shop")) << "admin@my shop.test is no address";

    // Sixty characters is the longest username accepted: 60 pass and 61 fail. The length failure
    // gives the same message as a forbidden character.
    const QString sixty(60, QLatin1Char('a'));
    const struct
    {
        QString username;
        bool valid;
    } usernames[] = {
        { sixty, true },
        { sixty + "a", false },
        { "first.last@home", true },
        { "jane doe_-1", true },
        { QString::fromUtf8("ren\xc3\xa9"), false },
        { "o'brien", false },
    };
    for (const auto &c : usernames) {
        const WordPress candidate { c.username, "pw", "me@example.com", "" };
        const auto message = candidate.validationMessage("shop");
        EXPECT_EQ(!message.has_value(), c.valid) << qPrintable(c.username);
        if (message) {
            EXPECT_EQ(*message, "Use only letters, numbers, spaces and _ . - @ in the username.");
        }
    }
    // In turn: no dot after the "@", nothing before the "@", nothing after the last dot, a blank
    // inside, and two "@" signs.
    for (const char *email : { "a@b", "@b.c", "a@b.", "a b@c.d", "a@b@c.d" }) {
        const WordPress candidate { "admin", "pw", email, "" };
        const auto message = candidate.validationMessage("shop");
        ASSERT_TRUE(message) << email;
        EXPECT_TRUE(message->startsWith("Enter an email address like ")) << email;
    }
    // Blanks around an address are tolerated, unlike one inside it. The extra parentheses are
    // needed because the preprocessor would otherwise split the macro argument at the commas
    // between the braces.
    EXPECT_FALSE((WordPress { "admin", "pw", " a@b.co ", "" }.validationMessage("shop")));
}

TEST(BuildConfigurationTest, WordPressInstallValuesGoThroughFourVariables)
{
    using WordPress = BuildConfiguration::WordPressSettings;
    const WordPress wp { " boss ", " spaced pw ", "", "   " };
    const QMap<QString, QString> expected {
        // Words are capitalised before "-" and "_" become blanks, and "_" does not end a word.
        { "TESSARY_WP_TITLE", "My Site shop" },
        { "TESSARY_WP_ADMIN_USER", "boss" },
        { "TESSARY_WP_ADMIN_PASSWORD", " spaced pw " },
        { "TESSARY_WP_ADMIN_EMAIL", "admin@my-SITE_shop.test" },
    };
    // The title is blank, so it comes from the project name: "my-SITE_shop" is first capitalised
    // to "My-Site_shop", then becomes "My Site shop". The username is trimmed, but the password
    // keeps its outer blanks because they may be part of it. The derived address uses the project
    // name as it stands, not its slug.
    EXPECT_EQ(wp.environment("my-SITE_shop"), expected);
    EXPECT_EQ((WordPress { "a", "p", "", " Real Title " }.environment("x")["TESSARY_WP_TITLE"]), "Real Title");
}

TEST(BuildConfigurationTest, ThemeLinkPathsAndValidity)
{
    using Symlink = BuildConfiguration::SymlinkSettings;
    Symlink link;
    // Without a theme name there is no path at all, not a bare "wp-content/themes/" that would
    // point at the folder of themes.
    EXPECT_EQ(link.themeRelativePath(), "");
    EXPECT_EQ(link.linkPath(), "");
    EXPECT_TRUE(link.isValid()) << "disabled settings are valid whatever they hold";
    link.themeName = "bad name";
    EXPECT_TRUE(link.isValid());

    link.enabled = true;
    link.themeName = "shop-theme";
    link.targetDirectory = "/home/dev/Repos";
    EXPECT_EQ(link.themeRelativePath(), "wp-content/themes/shop-theme");
    // With no repository folder name set, the link takes the theme's name; the name set below then
    // replaces it.
    EXPECT_EQ(link.linkPath(), "/home/dev/Repos/shop-theme");
    EXPECT_TRUE(link.isValid());
    link.repoFolderName = "shop_repo";
    EXPECT_EQ(link.linkPath(), "/home/dev/Repos/shop_repo");
    // The theme name is still good here, so the failure comes from the blank in the folder name
    // alone.
    link.repoFolderName = "shop repo";
    EXPECT_FALSE(link.isValid());
    link.repoFolderName = "";
    link.themeName = QString::fromUtf8("th\xc3\xa8me-\xe6\x97\xa5");
    EXPECT_TRUE(link.isThemeNameValid());
    // The name becomes part of a path, and this one would lead out of the themes folder. Letters
    // of other scripts are fine, separators and dots like these are not.
    link.themeName = "../escape";
    EXPECT_FALSE(link.isThemeNameValid());
    // The settings are still enabled, so a missing theme name makes them invalid, unlike in the
    // disabled state at the top.
    link.themeName = "";
    EXPECT_FALSE(link.isValid());
}
