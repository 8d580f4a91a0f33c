#include "core/Redaction.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

struct Case
{
    const char *input;
    const char *expected;
};

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(Redaction, MasksCredentialsAndLeavesOrdinaryTextAlone)
{
    const Case cases[] = {
        // Nothing to examine: passes unchanged.
        {"Started project Shop on port 8080", "Started project Shop on port 8080"},
        {"key features of the release", "key features of the release"},
        // URL user information; the host stays.
        {"git clone https://alice:s3cr3t@github.com/acme/shop.git",
            "git clone https://•••@github.com/acme/shop.git"},
        {"mysql://root@127.0.0.1:3306/db and ssh://deploy@example.com",
            "mysql://•••@127.0.0.1:3306/db and ssh://•••@example.com"},
        {"https://github.com/acme/shop.git from alice@example.com",
            "https://github.com/acme/shop.git from alice@example.com"},
        // Password options and assignments.
        {"mysqldump --password=hunter2 shop", "mysqldump --password=••• shop"},
        {"mysqldump --password hunter2 shop", "mysqldump --password ••• shop"},
        {"DB_PASSWORD=hunter2 other=1", "DB_PASSWORD=••• other=1"},
        {"db_password=\"two words\" done", "db_password=••• done"},
        {"--password='quoted value' x", "--password=••• x"},
        {"mysql -uroot -phunter2 shop", "mysql -uroot -p••• shop"},
        {"mysql -p hunter2", "mysql -p hunter2"},
        {"serve -port 8000", "serve -p••• 8000"},
        {"-phunter2 first", "-phunter2 first"},
        {"login -P1234 pass", "login -P••• pass"},
        {"login -P1234 only", "login -P1234 only"},
        // A quoted value is masked as the whole shell word, also when the password holds a quote.
        {"mysql -u'root' -p'it'\\''s' -h'db' shop", "mysql -u'root' -p••• -h'db' shop"},
        {"mysqldump --password=\"a\\\"b\" shop", "mysqldump --password=••• shop"},
        {"export MYSQL_PWD='it'\\''s' && mysql", "export MYSQL_PWD=••• && mysql"},
        // Keys that look secret.
        {"export MYSQL_PWD=hunter2 && mysql", "export MYSQL_PWD=••• && mysql"},
        {"PGPASSWORD=hunter2 psql", "PGPASSWORD=••• psql"},
        {"GITHUB_TOKEN=ghp_abc API_KEY=xyz apiKey=q monkey=banana", "GITHUB_TOKEN=••• API_KEY=••• apiKey=••• monkey=banana"},
        {"https://api.example.com/x?token=abc&page=2", "https://api.example.com/x?token=•••&page=2"},
        {"curl -H 'Authorization: Bearer abc.def' https://x", "curl -H 'Authorization: •••' https://x"},
        {"{\"clientSecret\": \"abc\", \"name\": \"shop\"}", "{\"clientSecret\": \"•••\", \"name\": \"shop\"}"},
        {"token: abc123", "token: •••"},
        {"SSH key: /home/me/.ssh/id_ed25519", "SSH key: /home/me/.ssh/id_ed25519"},
        {"author=Jane", "author=Jane"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(redactSecrets(u8(c.input)), u8(c.expected)) << c.input;
}

TEST(Redaction, IsStableWhenAppliedTwice)
{
    const QString once = redactSecrets(u8("DB_PASSWORD=x https://a:b@h PGPASSWORD=y -pz \"token\": \"t\""));
    EXPECT_EQ(redactSecrets(once), once);
}
