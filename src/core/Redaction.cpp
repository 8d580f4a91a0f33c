#include "core/Redaction.h"

#include "core/TextScan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>

namespace tessary {

namespace {

const QString kMask = QStringLiteral("\u2022\u2022\u2022");

// ---- Characters ---------------------------------------------------------------------------------

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Characters of a key name, an option or a URL scheme.
bool isNameChar(QChar c)
{
    return isAsciiAlnum(c) || c == u'_' || c == u'.' || c == u'-';
}

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

bool isLower(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}

bool isUpper(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

bool equalsAny(QStringView word, std::initializer_list<const char *> candidates)
{
    for (const char *candidate : candidates)
        if (word.compare(QLatin1StringView(candidate), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- Names that look secret ---------------------------------------------------------------------

// Words that make a name secret wherever they appear in it (PGPASSWORD, clientsecret, accesstoken).
bool hasStrongSecretWord(QStringView name)
{
    static const char *const strong[] = { "password", "passwd", "passphrase", "secret", "token", "apikey", "privatekey",
        "credential", "authorization", "sshpass" };
    for (const char *word : strong)
        if (name.contains(QLatin1StringView(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// The words of a key name: split at "_", "-", "." and at camel-case humps ("clientSecret" -> client,
// secret; "SSHKey" -> SSH, Key).
QVarLengthArray<QStringView, 8> nameWords(QStringView name)
{
    QVarLengthArray<QStringView, 8> words;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool atEnd = i == name.size();
        const bool separator = !atEnd && (name[i] == u'_' || name[i] == u'-' || name[i] == u'.');
        const bool hump = !atEnd && i > start && isUpper(name[i])
            && (isLower(name[i - 1]) || (isUpper(name[i - 1]) && i + 1 < name.size() && isLower(name[i + 1])));
        if (atEnd || separator || hump) {
            if (i > start)
                words.append(name.mid(start, i - start));
            start = separator ? i + 1 : i;
        }
    }
    return words;
}

// A name looks secret when it holds one of the strong words, or when its last word is one of the short
// ones (DB_PASS, MYSQL_PWD, API_KEY, basic_auth, NONCE_SALT): "monkey", "keyboard" or "author" are not.
// A name that ends in a location ("DB_PASSWORD_FILE", "SSH_KEY_PATH") names where the secret is, and
// public, primary and foreign keys are not secrets.
bool isSecretName(QStringView name)
{
    if (name.size() > 128)
        return false;
    const auto words = nameWords(name);
    if (words.isEmpty() || equalsAny(words.back(), { "file", "path", "dir", "length" }))
        return false;
    if (hasStrongSecretWord(name))
        return true;
    if (!equalsAny(words.back(), { "pass", "pwd", "pw", "key", "auth", "salt", "cookie", "bearer" }))
        return false;
    return words.size() < 2 || !equalsAny(words[words.size() - 2], { "public", "primary", "foreign" });
}

// Before a colon a lone short word is too often prose ("SSH key: /path", "Tests pass: 12").
bool isSecretColonName(QStringView name)
{
    return isSecretName(name) && (hasStrongSecretWord(name) || nameWords(name).size() >= 2);
}

// Options also count when they end in "pass" (keytool -storepass, -keypass).
bool isSecretOptionName(QStringView name)
{
    return isSecretName(name) || name.endsWith(QLatin1StringView("pass"), Qt::CaseInsensitive);
}

bool isAuthScheme(QStringView word)
{
    return equalsAny(word, { "bearer", "basic", "digest", "token", "negotiate", "bot" });
}

// ---- The scan -----------------------------------------------------------------------------------

enum class Command { none, curl, sshpass };

// What follows a name: "=", "=>", ":", "," or blanks, and where its value starts.
struct Separator
{
    enum Kind { none, equals, arrow, colon, comma, blank };
    Kind kind = none;
    qsizetype value = 0;
};

// A run of name characters that starts a word: an optional "$", dashes, then the name.
struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype nameStart = 0;
    int dashes = 0;
    bool dollar = false;
    QStringView name;
    QChar quote; // the quote right before the word, if any: the value ends there
    bool quotedName = false; // the word is the whole of that quoted text ("password": ...)
    bool escapedQuote = false; // ... with escaped quotes (\"password\": ...)
    bool argumentStart = false; // after white space, a quote or at the start: a command-line argument
    Separator separator;
};

struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// What a rule masks: one or two spans (an option's glued value and the word after it), and where the
// scan goes on.
struct Match
{
    std::array<Span, 2> spans {};
    int count = 0;
    qsizetype resume = 0;

    void add(qsizetype from, qsizetype to)
    {
        spans[count++] = { from, to };
        resume = to;
    }
};

class Scan
{
public:
    explicit Scan(QStringView text)
        : m_text(text)
        , m_size(text.size())
    { }

    QChar at(qsizetype i) const { return i >= 0 && i < m_size ? m_text[i] : QChar(); }
    qsizetype size() const { return m_size; }
    QStringView text() const { return m_text; }

    // The command whose arguments are being read (curl, sshpass), up to the next ";", "|", "&" or line.
    Command command = Command::none;

    bool isSpace(qsizetype i) const { return i < m_size && m_text[i].isSpace(); }
    bool atWordEnd(qsizetype i) const { return i >= m_size || m_text[i].isSpace(); }
    bool isSchemeSeparator(qsizetype i) const { return at(i) == u':' && at(i + 1) == u'/' && at(i + 2) == u'/'; }

    qsizetype skipBlanks(qsizetype i) const
    {
        while (i < m_size && isBlank(m_text[i]))
            ++i;
        return i;
    }

    qsizetype lineEnd(qsizetype i) const
    {
        while (i < m_size && !isLineBreak(m_text[i]))
            ++i;
        return i;
    }

    // Whether `quote` occurs after `i`; the last position of each quote is found once, so looking never
    // makes the scan quadratic.
    bool quoteFollows(QChar quote, qsizetype i)
    {
        qsizetype &last = quote == u'\'' ? m_lastSingle : m_lastDouble;
        if (last == kUnknown)
            last = m_text.lastIndexOf(quote);
        return last > i;
    }

    // The quoted text opening at `i`: the position after its closing quote, or where it stops unclosed
    // (the end of the line when `oneLine`, else the end of the text). Backslashes escape when `escapes`.
    struct Quoted
    {
        qsizetype end = 0;
        bool closed = false;
    };
    Quoted quoted(qsizetype i, bool escapes, bool oneLine) const
    {
        const QChar quote = m_text[i];
        for (qsizetype p = i + 1; p < m_size; ++p) {
            const QChar c = m_text[p];
            if (escapes && c == u'\\')
                ++p;
            else if (c == quote)
                return { p + 1, true };
            else if (oneLine && isLineBreak(c))
                return { p, false };
        }
        return { m_size, false };
    }

    // One shell word from `i`: quoted pieces, escaped characters and plain characters as the shell
    // joins them, so a password holding a quote (-p'it'\''s') is masked whole. Inside the quotes the
    // word sits in (`within`), the word is the rest of that quoted text. `plainStops` end a plain piece.
    qsizetype shellWordEnd(qsizetype i, QLatin1StringView plainStops, QChar within)
    {
        qsizetype p = i;
        bool afterPlain = false;
        while (p < m_size) {
            const QChar c = m_text[p];
            if (isLineBreak(c))
                break;
            if (!within.isNull()) {
                // shellQuote writes a quote inside single quotes as '\''.
                if (c == within && c == u'\'' && at(p + 1) == u'\\' && at(p + 2) == u'\'' && at(p + 3) == u'\'')
                    p += 4;
                else if (c == within)
                    break;
                else if (c == u'\\' && within == u'"')
                    p = std::min(p + 2, m_size);
                else
                    ++p;
                continue;
            }
            if (c.isSpace() || plainStops.contains(c))
                break;
            if (c == u'\\') {
                p = std::min(p + 2, m_size);
                afterPlain = false;
            } else if (isQuote(c)) {
                // A quote right after plain text belongs to the text around the word ("psql "host=x
                // password=y" -c ..."); one that is never closed masks the rest of the line.
                if (afterPlain)
                    break;
                if (!quoteFollows(c, p))
                    return p == i ? lineEnd(p) : p;
                p = quoted(p, c == u'"', false).end;
            } else {
                ++p;
                afterPlain = true;
            }
        }
        return p;
    }

    // A plain value such as "abc123" in "token: abc123": up to white space, a quote or a delimiter.
    qsizetype plainWordEnd(qsizetype i) const
    {
        static constexpr QLatin1StringView stops(",;}]'\"");
        while (i < m_size && !m_text[i].isSpace() && !stops.contains(m_text[i]))
            ++i;
        return i;
    }

    // "Bearer abc" is one credential: the word after an authorization scheme joins the value.
    qsizetype withSchemeCredentials(qsizetype from, qsizetype to, QLatin1StringView plainStops, QChar within)
    {
        if (!isAuthScheme(m_text.mid(from, to - from)) || !isBlank(at(to)))
            return to;
        const qsizetype next = skipBlanks(to);
        return atWordEnd(next) ? to : shellWordEnd(next, plainStops, within);
    }

    // A value in JSON, PHP or YAML: a quoted text (the quotes stay), an object or list (masked whole),
    // or a bare word such as a number.
    std::optional<Match> structuredValue(qsizetype i, bool escapedQuotes) const
    {
        Match match;
        const QChar c = at(i);
        if (escapedQuotes && c == u'\\' && at(i + 1) == u'"') {
            qsizetype p = i + 2;
            while (p < m_size && !(m_text[p] == u'\\' && at(p + 1) == u'"'))
                ++p;
            match.add(i + 2, p);
            match.resume = std::min(p + 2, m_size);
        } else if (isQuote(c)) {
            const Quoted text = quoted(i, true, true);
            match.add(i + 1, text.closed ? text.end - 1 : text.end);
            match.resume = text.end;
        } else if (c == u'{' || c == u'[') {
            match.add(i, afterBrackets(i));
        } else {
            static constexpr QLatin1StringView stops(",;)}]");
            qsizetype p = i;
            while (p < m_size && !m_text[p].isSpace() && !stops.contains(m_text[p]))
                ++p;
            if (p == i)
                return std::nullopt;
            match.add(i, p);
        }
        return match;
    }

    // The position after the bracket that closes the one at `i`, skipping quoted texts; the end of the
    // text when it is never closed.
    qsizetype afterBrackets(qsizetype i) const
    {
        int depth = 0;
        for (qsizetype p = i; p < m_size; ++p) {
            const QChar c = m_text[p];
            if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                if (--depth == 0)
                    return p + 1;
            } else if (c == u'"') {
                p = quoted(p, true, false).end - 1;
            } else if (c == u'\\') {
                ++p;
            }
        }
        return m_size;
    }

    // mysql reads -P as the port; it counts as a password option only in a message that also holds an
    // "@", "pass" or a lower-case "-p".
    bool upperPCounts()
    {
        if (m_upperPCounts < 0)
            m_upperPCounts = m_text.contains(u'@') || m_text.contains(QLatin1StringView("pass"), Qt::CaseInsensitive)
                || m_text.contains(QLatin1StringView("-p"));
        return m_upperPCounts > 0;
    }

private:
    static constexpr qsizetype kUnknown = -2;
    QStringView m_text;
    qsizetype m_size;
    qsizetype m_lastSingle = kUnknown;
    qsizetype m_lastDouble = kUnknown;
    int m_upperPCounts = -1;
};

Separator separatorAfter(const Scan &scan, const Token &token)
{
    qsizetype p = token.end;
    if (token.quotedName) {
        p += token.escapedQuote ? 2 : 1;
        if (scan.at(p) == u']') // $_ENV['DB_PASSWORD'] = ...
            ++p;
    }
    const qsizetype q = scan.skipBlanks(p);
    const QChar c = scan.at(q);
    const QChar next = scan.at(q + 1);
    if (c == u'=' && next == u'>')
        return { Separator::arrow, scan.skipBlanks(q + 2) };
    if (c == u'=' && next != u'=')
        return { Separator::equals, scan.skipBlanks(q + 1) };
    if (c == u':' && next != u':' && !scan.isSchemeSeparator(q))
        return { Separator::colon, scan.skipBlanks(q + 1) };
    if (c == u',')
        return { Separator::comma, scan.skipBlanks(q + 1) };
    if (q > p)
        return { Separator::blank, q };
    return {};
}

std::optional<Token> readToken(const Scan &scan, qsizetype start)
{
    Token token;
    token.start = start;
    qsizetype p = start;
    if (scan.at(p) == u'$') {
        token.dollar = true;
        ++p;
    }
    while (scan.at(p) == u'-') {
        ++token.dashes;
        ++p;
    }
    if (!isAsciiAlnum(scan.at(p)) && scan.at(p) != u'_')
        return std::nullopt;
    token.nameStart = p;
    while (isNameChar(scan.at(p)))
        ++p;
    token.end = p;
    token.name = scan.text().mid(token.nameStart, p - token.nameStart);
    if (isQuote(scan.at(start - 1))) {
        token.quote = scan.at(start - 1);
        token.escapedQuote = token.quote == u'"' && scan.at(start - 2) == u'\\';
        token.quotedName
            = token.escapedQuote ? scan.at(p) == u'\\' && scan.at(p + 1) == u'"' : scan.at(p) == token.quote;
    }
    token.argumentStart = start == 0 || scan.isSpace(start - 1) || !token.quote.isNull();
    token.separator = separatorAfter(scan, token);
    return token;
}

// The word after an option ("--token x", "'--password' 'x'"): not another option, not on the next line.
std::optional<qsizetype> optionValueStart(const Scan &scan, const Token &token)
{
    if (token.separator.kind != Separator::blank)
        return std::nullopt;
    const qsizetype value = token.separator.value;
    if (scan.atWordEnd(value) || scan.at(value) == u'-')
        return std::nullopt;
    return value;
}

std::optional<Match> maskShellWord(Scan &scan, qsizetype from, QLatin1StringView plainStops, QChar within)
{
    qsizetype to = scan.shellWordEnd(from, plainStops, within);
    if (to == from)
        return std::nullopt;
    to = scan.withSchemeCredentials(from, to, plainStops, within);
    Match match;
    match.add(from, to);
    return match;
}

std::optional<Match> maskOptionValue(Scan &scan, const Token &token)
{
    // In a quoted list of arguments (["curl", "-u", "a:b"]) the value is the next item; its quotes stay.
    if (token.quotedName && token.separator.kind == Separator::comma)
        return scan.structuredValue(token.separator.value, token.escapedQuote);
    const std::optional<qsizetype> value = optionValueStart(scan, token);
    // A quoted option ('--password' 'x') is followed by a word of its own; an option inside quotes
    // ("--token x") by the rest of those quotes.
    return value ? maskShellWord(scan, *value, {}, token.quotedName ? QChar() : token.quote) : std::nullopt;
}

// ---- The rules ----------------------------------------------------------------------------------
// Each looks at one word and its surroundings and says what to mask; the first that matches wins.

// scheme://user:password@host: everything between "://" and the "@" before the host. A password may
// hold "/", "@" or blanks; "host:8080/path" and "host:8080 is up" are no user information.
std::optional<Match> urlUserInfo(Scan &scan, const Token &token)
{
    if (!scan.isSchemeSeparator(token.end))
        return std::nullopt;
    const qsizetype authority = token.end + 3;
    auto stopsUser = [&](qsizetype i) {
        const QChar c = scan.at(i);
        return i >= scan.size() || c == u'/' || c == u'@' || c == u':' || c.isSpace();
    };
    qsizetype user = authority;
    while (!stopsUser(user))
        ++user;

    // One blank-free run: its first "@", extended over further "@"s while no "/" comes between
    // (p@ss@host); whether it held a "/" and whether it is all digits (a port).
    struct Run
    {
        qsizetype end = 0;
        qsizetype at = -1;
        bool slash = false;
        bool digits = true;
    };
    auto readRun = [&](qsizetype i) {
        Run run;
        auto inRun = [&](qsizetype p) {
            return p < scan.size() && !scan.at(p).isSpace() && !isQuote(scan.at(p)) && !scan.isSchemeSeparator(p);
        };
        qsizetype p = i;
        for (; inRun(p) && run.at < 0; ++p) {
            const QChar c = scan.at(p);
            if (c == u'@')
                run.at = p;
            run.slash = run.slash || c == u'/';
            run.digits = run.digits && c.isDigit();
        }
        for (; run.at >= 0 && inRun(p) && scan.at(p) != u'/'; ++p)
            if (scan.at(p) == u'@')
                run.at = p;
        run.end = p;
        run.digits = run.digits && p > i;
        return run;
    };

    qsizetype at = -1;
    if (scan.at(user) == u'@' && user > authority) {
        at = user;
    } else if (scan.at(user) == u':') {
        Run run = readRun(user + 1);
        at = run.at;
        // A password with blanks: look at most two words further on the same line.
        for (int word = 0; at < 0 && word < 2 && run.end > user + 1 && !run.slash && !run.digits; ++word) {
            if (!isBlank(scan.at(run.end)))
                break;
            run = readRun(scan.skipBlanks(run.end));
            at = run.at;
        }
    }
    if (at < 0)
        return std::nullopt;
    Match match;
    match.add(authority, at);
    match.resume = at + 1;
    return match;
}

// mysql -pSECRET (also -p'it'\''s', '-pSECRET' and -PSECRET): the value written right after "-p". A
// lone "-p" makes mysql ask, and what follows is the next argument. -pass, -passin, -pw (openssl and
// others) take the next word as well.
std::optional<Match> shortPasswordOption(Scan &scan, const Token &token)
{
    if (token.dashes != 1 || token.dollar || !token.argumentStart)
        return std::nullopt;
    const QChar letter = token.name.front();
    const qsizetype value = token.nameStart + 1;
    if ((letter != u'p' && letter != u'P') || scan.atWordEnd(value) || scan.at(value) == token.quote)
        return std::nullopt;
    if (letter == u'P' && !scan.upperPCounts())
        return std::nullopt;
    Match match;
    match.add(value, scan.shellWordEnd(value, {}, token.quote));
    const bool takesNextWord = token.name.startsWith(QLatin1StringView("pass"), Qt::CaseInsensitive)
        || token.name.startsWith(QLatin1StringView("pw"), Qt::CaseInsensitive);
    if (takesNextWord && match.resume == token.end)
        if (const std::optional<Match> next = maskOptionValue(scan, token)) {
            match.add(next->spans[0].from, next->spans[0].to);
            match.resume = next->resume;
        }
    return match;
}

// sshpass -p SECRET: sshpass takes the password as the next word.
std::optional<Match> sshpassPassword(Scan &scan, const Token &token)
{
    if (scan.command != Command::sshpass || token.dashes != 1 || token.name != QLatin1StringView("p"))
        return std::nullopt;
    return maskOptionValue(scan, token);
}

// curl -u user:password, -uuser:password, -su user:password, --user, -U and --proxy-user.
std::optional<Match> curlUser(Scan &scan, const Token &token)
{
    if (scan.command != Command::curl)
        return std::nullopt;
    if (token.dashes == 2 && equalsAny(token.name, { "user", "proxy-user" })) {
        if (token.separator.kind == Separator::equals)
            return maskShellWord(scan, token.separator.value, {}, token.quote);
        return maskOptionValue(scan, token);
    }
    if (token.dashes != 1)
        return std::nullopt;
    const QChar first = token.name.front();
    const qsizetype glued = token.nameStart + 1;
    if ((first == u'u' || first == u'U') && !scan.atWordEnd(glued) && scan.at(glued) != token.quote)
        return maskShellWord(scan, glued, {}, token.quote);
    const QChar last = token.name.back();
    const bool letters = std::all_of(token.name.begin(), token.name.end(), [](QChar c) { return c.isLetter(); });
    if (letters && (last == u'u' || last == u'U'))
        return maskOptionValue(scan, token);
    return std::nullopt;
}

// Whether the quote at `quote` follows "define(" (PHP constants: define('DB_PASSWORD', '...')).
bool followsDefine(const Scan &scan, qsizetype quote)
{
    qsizetype p = quote - 1;
    while (p >= 0 && isBlank(scan.at(p)) && quote - p < 16)
        --p;
    if (scan.at(p) != u'(')
        return false;
    --p;
    while (p >= 0 && isBlank(scan.at(p)) && quote - p < 32)
        --p;
    const qsizetype start = p - 5;
    return start >= 0 && scan.text().mid(start, 6).compare(QLatin1StringView("define"), Qt::CaseInsensitive) == 0
        && !isNameChar(scan.at(start - 1));
}

// define('DB_PASSWORD', 'secret'), define("AUTH_KEY", "...").
std::optional<Match> phpDefine(Scan &scan, const Token &token)
{
    if (!token.quotedName || token.separator.kind != Separator::comma || !followsDefine(scan, token.start - 1)
        || !isSecretName(token.name))
        return std::nullopt;
    return scan.structuredValue(token.separator.value, false);
}

// "password": "x" (JSON, at any depth), 'password' => 'x' (PHP arrays), $_ENV['DB_PASSWORD'] = 'x'.
std::optional<Match> quotedKey(Scan &scan, const Token &token)
{
    const Separator::Kind kind = token.separator.kind;
    if (!token.quotedName || (kind != Separator::colon && kind != Separator::arrow && kind != Separator::equals)
        || !isSecretName(token.name))
        return std::nullopt;
    return scan.structuredValue(token.separator.value, token.escapedQuote);
}

// $password = 'x'; $db_pass = "x";
std::optional<Match> phpVariable(Scan &scan, const Token &token)
{
    if (!token.dollar || token.separator.kind != Separator::equals || !isSecretName(token.name))
        return std::nullopt;
    return scan.structuredValue(token.separator.value, false);
}

// Authorization:, Proxy-Authorization:, Cookie:, Set-Cookie: the credentials run to the end of the
// header: the end of the line, or of the quotes the header is written in.
std::optional<Match> credentialHeader(Scan &scan, const Token &token)
{
    if (token.quotedName || token.dashes != 0 || token.separator.kind != Separator::colon
        || !equalsAny(token.name, { "authorization", "proxy-authorization", "cookie", "set-cookie" }))
        return std::nullopt;
    const qsizetype value = token.separator.value;
    const qsizetype end = token.quote.isNull() ? scan.lineEnd(value) : scan.shellWordEnd(value, {}, token.quote);
    if (end == value)
        return std::nullopt;
    Match match;
    match.add(value, end);
    return match;
}

// token: abc, X-Api-Key: abc, password: "x", {password: 'x'}: a quoted text or one word.
std::optional<Match> colonValue(Scan &scan, const Token &token)
{
    if (token.quotedName || token.dashes != 0 || token.separator.kind != Separator::colon
        || !isSecretColonName(token.name))
        return std::nullopt;
    const qsizetype value = token.separator.value;
    if (isQuote(scan.at(value)))
        return scan.structuredValue(value, false);
    qsizetype end = scan.plainWordEnd(value);
    if (end == value)
        return std::nullopt;
    end = scan.withSchemeCredentials(value, end, QLatin1StringView(",;}]"), token.quote);
    Match match;
    match.add(value, end);
    return match;
}

// --token x, --api-key x, -storepass x: the next word, unless it is another option (also as items of a
// quoted list: ["mysqldump", "--password", "x"]).
std::optional<Match> secretOption(Scan &scan, const Token &token)
{
    if (token.dashes == 0 || !isSecretOptionName(token.name))
        return std::nullopt;
    return maskOptionValue(scan, token);
}

// SQL: CREATE USER ... IDENTIFIED BY 'x', IDENTIFIED WITH plugin BY 'x' (a few words may come between).
std::optional<Match> sqlIdentifiedBy(Scan &scan, const Token &token)
{
    if (token.dashes != 0 || token.dollar
        || token.name.compare(QLatin1StringView("identified"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    qsizetype p = token.end;
    for (int word = 0; word < 4 && isBlank(scan.at(p)); ++word) {
        const qsizetype start = scan.skipBlanks(p);
        p = start;
        while (isNameChar(scan.at(p)))
            ++p;
        if (scan.text().mid(start, p - start).compare(QLatin1StringView("by"), Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype value = scan.skipBlanks(p);
        return isQuote(scan.at(value)) ? scan.structuredValue(value, false) : std::nullopt;
    }
    return std::nullopt;
}

// A quoted text right after a secret name: PASSWORD 'x' (SQL), wp config set DB_PASSWORD 'x'.
std::optional<Match> quotedAfterName(Scan &scan, const Token &token)
{
    if (token.dashes != 0 || token.quotedName || token.separator.kind != Separator::blank
        || !isQuote(scan.at(token.separator.value)) || !isSecretName(token.name))
        return std::nullopt;
    return scan.structuredValue(token.separator.value, false);
}

// NAME=value as the shell, .env files, URLs, connection strings and options write it (DB_PASSWORD=x,
// export MYSQL_PWD='x', --token=x, ?token=x&, Pwd=x;, password => 'x'), blanks around "=" allowed.
std::optional<Match> secretAssignment(Scan &scan, const Token &token)
{
    const Separator::Kind kind = token.separator.kind;
    if (token.quotedName || (kind != Separator::equals && kind != Separator::arrow) || !isSecretName(token.name))
        return std::nullopt;
    if (kind == Separator::arrow)
        return scan.structuredValue(token.separator.value, false);
    return maskShellWord(scan, token.separator.value, QLatin1StringView("&;,"), token.quote);
}

using Rule = std::optional<Match> (*)(Scan &, const Token &);

// The masking table, tried in this order on every word.
constexpr Rule kRules[] = {
    urlUserInfo,
    shortPasswordOption,
    sshpassPassword,
    curlUser,
    phpDefine,
    quotedKey,
    phpVariable,
    credentialHeader,
    colonValue,
    secretOption,
    sqlIdentifiedBy,
    quotedAfterName,
    secretAssignment,
};

// Commands whose options carry a password the generic rules cannot tell apart (sshpass -p, curl -u).
void noteCommand(Scan &scan, const Token &token)
{
    if (token.dashes != 0 || token.dollar)
        return;
    if (token.name == QLatin1StringView("curl"))
        scan.command = Command::curl;
    else if (token.name == QLatin1StringView("sshpass"))
        scan.command = Command::sshpass;
}

bool startsWord(const Scan &scan, qsizetype i)
{
    const QChar c = scan.at(i);
    if (!isAsciiAlnum(c) && c != u'_' && c != u'-' && c != u'$')
        return false;
    const QChar before = scan.at(i - 1);
    return i == 0 || (!isNameChar(before) && before != u'$');
}

} // namespace

QString redactSecrets(const QString &message)
{
    Scan scan(message);
    QString result;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < scan.size()) {
        const QChar c = scan.at(i);
        if (c == u';' || c == u'|' || c == u'&' || isLineBreak(c))
            scan.command = Command::none;
        const std::optional<Token> token = startsWord(scan, i) ? readToken(scan, i) : std::nullopt;
        if (!token) {
            ++i;
            continue;
        }
        noteCommand(scan, *token);
        i = token->end;
        for (const Rule rule : kRules) {
            const std::optional<Match> match = rule(scan, *token);
            if (!match)
                continue;
            for (int s = 0; s < match->count; ++s) {
                const Span &span = match->spans[s];
                result += QStringView(message).mid(copied, span.from - copied);
                result += kMask;
                copied = span.to;
            }
            i = std::max(i, match->resume);
            break;
        }
    }
    if (copied == 0 && result.isEmpty())
        return message;
    result += QStringView(message).mid(copied);
    return result;
}

} // namespace tessary
