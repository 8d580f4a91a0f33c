#include "core/Redaction.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

struct Case
{
    const char *form;
    const char *input;
    const char *expected;
};

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Each form of secret with lookalikes that must stay as they are. Raw strings hold the text exactly as
// it reaches the log.
const Case kCases[] = {
    // Nothing to examine.
    { "plain", "Started project Shop on port 8080", "Started project Shop on port 8080" },
    { "plain", "key features of the release", "key features of the release" },
    { "plain", "", "" },

    // URL user information: the host and the rest of the URL stay.
    { "url", "git clone https://alice:s3cr3t@github.com/acme/shop.git",
        "git clone https://•••@github.com/acme/shop.git" },
    { "url", "mysql://root@127.0.0.1:3306/db and ssh://deploy@example.com",
        "mysql://•••@127.0.0.1:3306/db and ssh://•••@example.com" },
    { "url", "https://u:pa/ss@db.example.com/x", "https://•••@db.example.com/x" },
    { "url", "https://u:p@ss@github.com/acme/x.git", "https://•••@github.com/acme/x.git" },
    { "url", "mysql://root:two words@localhost/shop", "mysql://•••@localhost/shop" },
    { "url", "postgres://app:p%40ss@db:5432/app?sslmode=off", "postgres://•••@db:5432/app?sslmode=off" },
    { "url", "https://:ghp_abc@github.com/x", "https://•••@github.com/x" },
    { "url", "\"git+ssh://git:pw@host/x\"", "\"git+ssh://•••@host/x\"" },
    { "url", "https://u:p@host/a/b@v1.2", "https://•••@host/a/b@v1.2" },
    { "url", "https://github.com/acme/shop.git from alice@example.com",
        "https://github.com/acme/shop.git from alice@example.com" },
    { "url", "http://localhost:8080/api then mail bob@example.com",
        "http://localhost:8080/api then mail bob@example.com" },
    { "url", "http://localhost:8080 is up, mail bob@example.com", "http://localhost:8080 is up, mail bob@example.com" },
    { "url", "'curl' 'http://localhost:8080' 'bob@example.com'", "'curl' 'http://localhost:8080' 'bob@example.com'" },
    { "url", "git@github.com:acme/shop.git", "git@github.com:acme/shop.git" },
    { "url", "see https://example.com/@scope/pkg", "see https://example.com/@scope/pkg" },

    // mysql-style short option: the value written right after -p (-P too, when the message also
    // holds an "@", "pass" or "-p").
    { "-p", "mysql -uroot -phunter2 shop", "mysql -uroot -p••• shop" },
    { "-p", "mysql -u'root' -p'it'\\''s' -h'db' shop", "mysql -u'root' -p••• -h'db' shop" },
    { "-p", "'mysql' '-uroot' '-pit'\\''s' 'shop'", "'mysql' '-uroot' '-p•••' 'shop'" },
    { "-p", R"(("-uroot", "-phunter2", "shop"))", R"(("-uroot", "-p•••", "shop"))" },
    { "-p", "mysqldump\t-phunter2", "mysqldump\t-p•••" },
    { "-p", "-phunter2 first", "-p••• first" },
    { "-p", "mysql -p'unterminated and more", "mysql -p•••" },
    { "-p", "login -P1234 pass", "login -P••• pass" },
    { "-p", "serve -port 8000", "serve -p••• 8000" },
    { "-p", "openssl enc -pass pass:hunter2 -in x", "openssl enc -p••• ••• -in x" },
    { "-p", "mysql -p hunter2", "mysql -p hunter2" },
    { "-p", "login -P1234 only", "login -P1234 only" },
    { "-p", "see x-pfoo and a-phunter", "see x-pfoo and a-phunter" },

    // mysql long option.
    { "--password", "mysqldump --password=hunter2 shop", "mysqldump --password=••• shop" },
    { "--password", "mysqldump --password hunter2 shop", "mysqldump --password ••• shop" },
    { "--password", "--password='quoted value' x", "--password=••• x" },
    { "--password", "mysqldump --password=\"a\\\"b\" shop", "mysqldump --password=••• shop" },
    { "--password", "'mysqldump' '--password=hunter2' 'shop'", "'mysqldump' '--password=•••' 'shop'" },
    { "--password", "'mysqldump' '--password' 'hunter2' 'shop'", "'mysqldump' '--password' ••• 'shop'" },
    { "--password", R"(["mysqldump", "--password", "hunter2"])", R"(["mysqldump", "--password", "•••"])" },
    { "--password", "mysqldump --password --single-transaction shop",
        "mysqldump --password --single-transaction shop" },

    // sshpass -p takes its password as the next word.
    { "sshpass", "sshpass -p hunter2 ssh deploy@host", "sshpass -p ••• ssh deploy@host" },
    { "sshpass", "sshpass -p 'two words' rsync -a x y", "sshpass -p ••• rsync -a x y" },
    { "sshpass", "/usr/bin/sshpass -phunter2 ssh h", "/usr/bin/sshpass -p••• ssh h" },
    { "sshpass", "'sshpass' '-p' 'it'\\''s' 'ssh' 'h'", "'sshpass' '-p' ••• 'ssh' 'h'" },
    { "sshpass", "SSHPASS=hunter2 sshpass -e ssh h", "SSHPASS=••• sshpass -e ssh h" },
    { "sshpass", "sshpass -f /tmp/pw ssh h", "sshpass -f /tmp/pw ssh h" },
    { "sshpass", "echo sshpass; mysql -p shop", "echo sshpass; mysql -p shop" },

    // curl -u / --user take "user:password".
    { "curl -u", "curl -u alice:hunter2 https://api.example.com", "curl -u ••• https://api.example.com" },
    { "curl -u", "curl -ualice:hunter2 https://x", "curl -u••• https://x" },
    { "curl -u", "curl --user alice:hunter2 https://x", "curl --user ••• https://x" },
    { "curl -u", "curl --user=alice:hunter2 https://x", "curl --user=••• https://x" },
    { "curl -u", "curl -su 'alice:two words' https://x", "curl -su ••• https://x" },
    { "curl -u", "/usr/bin/curl -U proxy:pw --proxy-user p:q https://x",
        "/usr/bin/curl -U ••• --proxy-user ••• https://x" },
    { "curl -u", "curl -s https://x | sort -u names.txt", "curl -s https://x | sort -u names.txt" },
    { "curl -u", R"(["curl", "-u", "a:b", "https://x"])", R"(["curl", "-u", "•••", "https://x"])" },
    { "curl -u", "mysql -uroot shop", "mysql -uroot shop" },

    // Header forms: credentials to the end of the header.
    { "header", "curl -H 'Authorization: Bearer abc.def' https://x", "curl -H 'Authorization: •••' https://x" },
    { "header", "Authorization: Basic dXNlcjpwdw==", "Authorization: •••" },
    { "header", "proxy-authorization: Negotiate abc def", "proxy-authorization: •••" },
    { "header", "Cookie: session=abc; theme=dark", "Cookie: •••" },
    { "header", "Set-Cookie: sid=abc; Path=/; HttpOnly", "Set-Cookie: •••" },
    { "header", "curl -H \"X-Api-Key: abc123\" https://x", "curl -H \"X-Api-Key: •••\" https://x" },
    { "header", "X-Auth-Token: abc next", "X-Auth-Token: ••• next" },
    { "header", "PRIVATE-TOKEN: glpat-abc", "PRIVATE-TOKEN: •••" },
    { "header", "X-Api-Key: Bearer abc", "X-Api-Key: •••" },
    { "header", "Content-Type: application/json", "Content-Type: application/json" },
    { "header", "Authorization header missing", "Authorization header missing" },

    // "name: value" outside JSON.
    { "colon", "token: abc123", "token: •••" },
    { "colon", "password: \"two words\" ok", "password: \"•••\" ok" },
    { "colon", "api_key: abc, other: 1", "api_key: •••, other: 1" },
    { "colon", "{password: 'x', user: 'y'}", "{password: '•••', user: 'y'}" },
    { "colon", "SSH key: /home/me/.ssh/id_ed25519", "SSH key: /home/me/.ssh/id_ed25519" },
    { "colon", "Tests pass: 12", "Tests pass: 12" },
    { "colon", "Monkey: banana at 12:30", "Monkey: banana at 12:30" },
    { "colon", "KeyStore::token() failed", "KeyStore::token() failed" },

    // JSON members keep their quotes, at any depth; a secret-named object or list is masked whole.
    { "json", R"({"clientSecret": "abc", "name": "shop"})", R"({"clientSecret": "•••", "name": "shop"})" },
    { "json", R"({"database": {"user": "root", "password": "hunter2"}})",
        R"({"database": {"user": "root", "password": "•••"}})" },
    { "json", R"({"a":{"b":[{"api_key":"k1"},{"api_key":"k2"}]}})",
        R"({"a":{"b":[{"api_key":"•••"},{"api_key":"•••"}]}})" },
    { "json", R"({"credentials": {"user": "a", "pin": "1"}, "x": 1})", R"({"credentials": •••, "x": 1})" },
    { "json", R"({"tokens": ["a", "b]"], "n": 2})", R"({"tokens": •••, "n": 2})" },
    { "json", R"({"password":"a\"b","ok":true})", R"({"password":"•••","ok":true})" },
    { "json", R"({"token": null, "secret" : 42})", R"({"token": •••, "secret" : •••})" },
    { "json", R"(body={\"password\":\"hunter2\",\"user\":\"a\"})", R"(body={\"password\":\"•••\",\"user\":\"a\"})" },
    { "json", R"({"keyboard": "us", "monkey": 1, "author": "Jane"})",
        R"({"keyboard": "us", "monkey": 1, "author": "Jane"})" },
    { "json", R"({"password": "unterminated)", R"({"password": "•••)" },

    // PHP: define(), array members and variables.
    { "php", "define('DB_PASSWORD', 'hunter2');", "define('DB_PASSWORD', '•••');" },
    { "php", "define( \"AUTH_KEY\" , \"x y z\" );", "define( \"AUTH_KEY\" , \"•••\" );" },
    { "php", "define('NONCE_SALT', 'abc'); define('DB_USER', 'root');",
        "define('NONCE_SALT', '•••'); define('DB_USER', 'root');" },
    { "php", "define('WP_DEBUG', true);", "define('WP_DEBUG', true);" },
    { "php", "'password' => 'hunter2',", "'password' => '•••'," },
    { "php", "$password = 'it\\'s';", "$password = '•••';" },
    { "php", "$db_pass=\"x\"; $user = 'root';", "$db_pass=\"•••\"; $user = 'root';" },
    { "php", "$_ENV['DB_PASSWORD'] = 'x';", "$_ENV['DB_PASSWORD'] = '•••';" },
    { "php", "putenv('DB_PASSWORD=x');", "putenv('DB_PASSWORD=•••');" },
    { "php", "['token', 'name', 'id']", "['token', 'name', 'id']" },
    { "php", "$keyboard = 'us';", "$keyboard = 'us';" },

    // SQL password clauses, and a quoted text right after a secret name.
    { "sql", "CREATE USER 'app'@'localhost' IDENTIFIED BY 'hunter2';",
        "CREATE USER 'app'@'localhost' IDENTIFIED BY '•••';" },
    { "sql", "ALTER USER root IDENTIFIED WITH mysql_native_password BY \"x y\"",
        "ALTER USER root IDENTIFIED WITH mysql_native_password BY \"•••\"" },
    { "sql", "ALTER ROLE app WITH LOGIN PASSWORD 'hunter2'", "ALTER ROLE app WITH LOGIN PASSWORD '•••'" },
    { "sql", "wp config set DB_PASSWORD 'hunter2' --type=constant", "wp config set DB_PASSWORD '•••' --type=constant" },
    { "sql", "Rows identified by id; password reset for alice", "Rows identified by id; password reset for alice" },

    // Shell variables and other NAME=value forms; the value is one shell word.
    { "assignment", "export DB_PASSWORD=\"x y\" && run", "export DB_PASSWORD=••• && run" },
    { "assignment", "export MYSQL_PWD='it'\\''s' && mysql", "export MYSQL_PWD=••• && mysql" },
    { "assignment", "db_password=\"two words\" done", "db_password=••• done" },
    { "assignment", "PGPASSWORD=hunter2 psql", "PGPASSWORD=••• psql" },
    { "assignment", "DB_PASSWORD = hunter2", "DB_PASSWORD = •••" },
    { "assignment", "env 'DB_PASSWORD=two words' php artisan", "env 'DB_PASSWORD=•••' php artisan" },
    { "assignment", "podman run -e \"APP_KEY=base64:abc\" img", "podman run -e \"APP_KEY=•••\" img" },
    { "assignment", "GITHUB_TOKEN=ghp_abc API_KEY=xyz apiKey=q monkey=banana",
        "GITHUB_TOKEN=••• API_KEY=••• apiKey=••• monkey=banana" },
    { "assignment", "https://api.example.com/x?token=abc&page=2", "https://api.example.com/x?token=•••&page=2" },
    { "assignment", "Server=db;Uid=root;Pwd=hunter2;Database=shop", "Server=db;Uid=root;Pwd=•••;Database=shop" },
    { "assignment", "psql \"host=db password=hunter2\" -c \"select 1\"",
        "psql \"host=db password=•••\" -c \"select 1\"" },
    { "assignment", "authorization=Bearer abc next", "authorization=••• next" },
    { "assignment", "java -Dpassword=x -jar a.jar", "java -Dpassword=••• -jar a.jar" },
    { "assignment", "SSHKey=abc", "SSHKey=•••" },
    { "assignment", "author=Jane keyboard=us monkey=1 passenger=2 bypass=on",
        "author=Jane keyboard=us monkey=1 passenger=2 bypass=on" },
    { "assignment", "public_key=ssh-ed25519 primary_key=id SSH_KEY_PATH=~/.ssh/id",
        "public_key=ssh-ed25519 primary_key=id SSH_KEY_PATH=~/.ssh/id" },
    { "assignment", "DB_PASSWORD_FILE=/run/secrets/db", "DB_PASSWORD_FILE=/run/secrets/db" },
    { "assignment", "--auth-root-authentication-method=socket", "--auth-root-authentication-method=socket" },
    { "assignment", "if token == expected", "if token == expected" },
    { "assignment", "DB_PASSWORD=\nnext", "DB_PASSWORD=\nnext" },

    // Options named like a secret, with "=" or a blank.
    { "option", "gh auth login --with-token --token=ghp_abc", "gh auth login --with-token --token=•••" },
    { "option", "tool --token ghp_abc --verbose", "tool --token ••• --verbose" },
    { "option", "tool --api-key abc --verbose", "tool --api-key ••• --verbose" },
    { "option", "tool --api-key=abc", "tool --api-key=•••" },
    { "option", "tool --client-secret 'a b' x", "tool --client-secret ••• x" },
    { "option", "keytool -storepass changeit -keypass x -alias a", "keytool -storepass ••• -keypass ••• -alias a" },
    { "option", "tool --secret -v", "tool --secret -v" },
    { "option", "setxkbmap --keyboard-layout us --monkey 1", "setxkbmap --keyboard-layout us --monkey 1" },
    { "option", "tool --password-file /tmp/pw", "tool --password-file /tmp/pw" },
};

} // namespace

TEST(Redaction, MasksEachFormOfSecretAndLeavesLookalikesAlone)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.form) + ": " + c.input);
        EXPECT_EQ(redactSecrets(u8(c.input)), u8(c.expected));
    }
}

TEST(Redaction, IsStableWhenAppliedTwice)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.form) + ": " + c.input);
        const QString once = redactSecrets(u8(c.input));
        EXPECT_EQ(redactSecrets(once), once);
    }
}

// Masking runs on every log line, so no input may make it fail or take more than a look at each
// character: unterminated quotes, brackets and URLs, and a line of a megabyte.
TEST(Redaction, EndsOnAdversarialInput)
{
    const QStringList pieces = { u8("a://b:"), u8("\""), u8("'"), u8("\\"), u8("-p'"), u8("password="),
        u8("{\"password\": {"), u8("\"token\": \""), u8("x "), u8("https://u:p"), u8("Authorization: "),
        u8("define('KEY', "), u8("curl -u "), u8("a@"), u8("\\\"key\\\":"), u8("identified ") };
    for (const QString &piece : pieces) {
        SCOPED_TRACE(piece.toStdString());
        const QString line = piece.repeated(1024 * 1024 / int(piece.size()));
        const QString masked = redactSecrets(line);
        EXPECT_LE(masked.size(), 2 * line.size() + 3);
    }
    const QString megabyte = u8("DB_PASSWORD=") + QString(1024 * 1024, QLatin1Char('x'));
    const QString maskedMegabyte = redactSecrets(megabyte);
    EXPECT_TRUE(maskedMegabyte == u8("DB_PASSWORD=•••")) << maskedMegabyte.left(40).toStdString() << "…";
}
