/*
 * Checks the JSON form of secrets and environment variables, their equality and hashing, and the
 * decision whether an entry counts as secret. Decoding is strict: one bad entry makes the whole
 * list fail, so a caller gets the complete list or nothing. The optional flag has three states,
 * absent, false and true, which must stay distinct through encoding and comparison. When the flag
 * is present it settles the decision, and otherwise the guess made from name and value does.
 */
#include "models/EnvironmentVariable.h"
#include "models/Secret.h"
#include "models/SecretDetection.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Text that does not parse gives an empty object, so a typing slip in a test literal would look
// like missing keys.
QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(SecretRecordTest, EncodesFourOrFiveKeysAndReadsThemBack)
{
    // Written in lower case on purpose; the encoder must give it back in upper case.
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c1d0e-1a52-4e0b-9e57-0d5c0a6c2b11"));
    const Secret unmarked { id, QStringLiteral("APP_NAME"), QStringLiteral("Demo"), false, std::nullopt };
    const QJsonObject object = unmarked.toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. The fifth key,
    // isSecretFlag, is left out when the flag is not set.
    EXPECT_EQ(object.keys(), (QStringList { "id", "isVisible", "name", "value" }));
    EXPECT_EQ(object.value("id").toString(), QStringLiteral("6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11"));
    const auto decoded = Secret::fromJson(object);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, unmarked);
    EXPECT_EQ(decoded->toJson().keys().size(), 4);

    const Secret marked { id, QStringLiteral("DB_PASSWORD"), QString(), true, false };
    // A missing key would give an undefined value, which differs from false, so this also proves
    // that an explicit false is written.
    EXPECT_EQ(marked.toJson().value("isSecretFlag"), QJsonValue(false));
    EXPECT_EQ(Secret::fromJson(marked.toJson()), marked);

    const QList<Secret> list { unmarked, marked };
    const QByteArray bytes = Secret::encodeList(list);
    // The list is encoded compactly, on one line.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_EQ(Secret::decodeList(bytes), list);
    EXPECT_EQ(Secret::encodeList({}), QByteArrayLiteral("[]"));
    EXPECT_EQ(Secret::decodeList("[]"), QList<Secret> {});
}

TEST(SecretRecordTest, AMissingOrMistypedKeySpoilsTheWholeList)
{
    const QByteArray good = R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","name":"A","value":"1","isVisible":false})";
    // Shows that the base object decodes, so the failures below come from the one thing changed in
    // each.
    ASSERT_TRUE(Secret::fromJson(objectOf(good)));
    // Each entry has one fault: no isVisible, an invalid id, a number as value, text as isVisible,
    // and text as the optional flag.
    const std::vector<QByteArray> broken = {
        R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","name":"A","value":"1"})",
        R"({"id":"not-a-uuid","name":"A","value":"1","isVisible":false})",
        R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","name":"A","value":1,"isVisible":false})",
        R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","name":"A","value":"1","isVisible":"no"})",
        R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","name":"A","value":"1","isVisible":false,"isSecretFlag":"yes"})",
    };
    for (const QByteArray &object : broken) {
        EXPECT_FALSE(Secret::fromJson(objectOf(object))) << object.constData();
        // The readable entry placed in front must not rescue the list; dropping the bad entry
        // silently would lose a secret at the next write.
        EXPECT_FALSE(Secret::decodeList("[" + good + "," + object + "]")) << object.constData();
    }
    // Three other ways to fail: valid JSON that is not an array, text that is not JSON, and an
    // array element that is not an object.
    EXPECT_FALSE(Secret::decodeList("{}"));
    EXPECT_FALSE(Secret::decodeList("not json"));
    EXPECT_FALSE(Secret::decodeList("[1]"));
    // Keys the record does not know are ignored, and a lower-case identifier reads.
    const auto extra = Secret::fromJson(objectOf(
        R"({"id":"6f1c1d0e-1a52-4e0b-9e57-0d5c0a6c2b11","name":"A","value":"1","isVisible":true,"colour":"red"})"));
    ASSERT_TRUE(extra);
    EXPECT_TRUE(extra->isVisible);
    // An explicit null counts as no flag, unlike the text "yes" above, which is an error.
    const auto nullFlag = Secret::fromJson(objectOf(
        R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","name":"A","value":"1","isVisible":false,"isSecretFlag":null})"));
    ASSERT_TRUE(nullFlag);
    EXPECT_EQ(nullFlag->isSecretFlag, std::nullopt);
}

TEST(SecretRecordTest, EqualityAndHashingCoverTheIdentifier)
{
    const Secret a { QUuid::createUuid(), QStringLiteral("KEY"), QStringLiteral("v"), false, std::nullopt };
    Secret b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    Secret c = a;
    // An absent flag and a false one are different values, although both may lead to the same
    // decision.
    c.isSecretFlag = false;
    EXPECT_NE(a, c);
    // Four entries go in, but a is there twice, so three remain.
    EXPECT_EQ(QSet<Secret>({ a, b, c, a }).size(), 3);

    const EnvironmentVariable variable { QUuid::createUuid(), QStringLiteral("K"), QStringLiteral("v") };
    EXPECT_EQ(EnvironmentVariable::fromJson(variable.toJson()), variable);
    EXPECT_EQ(variable.toJson().keys(), (QStringList { "id", "key", "value" }));
    EXPECT_FALSE(EnvironmentVariable::fromJson(objectOf(R"({"id":"6F1C1D0E-1A52-4E0B-9E57-0D5C0A6C2B11","key":"K"})")));
    EnvironmentVariable other = variable;
    other.id = QUuid::createUuid();
    EXPECT_NE(variable, other);
}

TEST(SecretRecordTest, TheUsersMarkingOverridesTheHeuristic)
{
    Secret password { QUuid::createUuid(), QStringLiteral("DB_PASSWORD"), QStringLiteral("hunter2"), false,
        std::nullopt };
    EXPECT_TRUE(password.isSecret());
    // The name alone makes this entry secret, so an explicit false has to win over the guess; the
    // next entry shows the same for true.
    password.isSecretFlag = false;
    EXPECT_FALSE(password.isSecret());
    Secret flag { QUuid::createUuid(), QStringLiteral("APP_DEBUG"), QStringLiteral("true"), false, true };
    EXPECT_TRUE(flag.isSecret());
}

TEST(SecretRecordTest, SecretLikeNamesAndValues)
{
    struct Case
    {
        const char *name;
        const char *value;
        bool secret;
    };
    // The rows show which rule wins. A true or false value is not secret even under a password
    // name, and a URL with a password is secret under a harmless name, but not when the password
    // is missing or empty. For STRIPE_KEY the value decides: the pk_ one is public and the sk_ one
    // is secret. Names match regardless of case and also inside longer words, as SECRETARY_EMAIL
    // shows.
    const std::vector<Case> cases = {
        { "", "", false },
        { "APP_KEY", "base64:abc", true },
        { "DB_PASSWORD", "x", true },
        { "MAIL_PASSWORD", "x", true },
        { "GITHUB_TOKEN", "x", true },
        { "DB_PASS", "x", true },
        { "SENTRY_DSN", "https://abc@sentry.io/1", true },
        { "SECRETARY_EMAIL", "a@b.c", true },
        { "auth_salt", "x", true },
        { "AUTH_KEY", "TRUE", false },
        { "DB_PASSWORD", "False", false },
        { "APP_NAME", "mysql://user:pw@localhost/db", true },
        { "DATABASE_URL", "mysql://user@localhost/db", false },
        { "DATABASE_URL", "mysql://user:@localhost/db", false },
        { "STRIPE_KEY", "pk_test_123", false },
        { "STRIPE_KEY", "sk_test_123", true },
        { "STRIPE_PUBLISHABLE_KEY", "x", false },
        { "RECAPTCHA_SITE_KEY", "x", false },
        { "PUSHER_APP_KEY", "x", false },
        { "PUSHER_APP_SECRET", "x", true },
        { "VITE_API_KEY", "x", false },
        { "AWS_ACCESS_KEY_ID", "x", false },
        { "SSH_KEY_PATH", "~/.ssh/id", false },
        { "___", "x", false },
        { "APP_ENV", "local", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(isSecretLike(QString::fromUtf8(c.name), QString::fromUtf8(c.value)), c.secret)
            << c.name << "=" << c.value;
}
