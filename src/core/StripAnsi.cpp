#include "core/StripAnsi.h"

#include <algorithm>
#include <utility>

namespace tessary {

// The result is defined as four removals applied one after another over the whole text, then the
// carriage returns:
//   1. ESC "[" [0-9;:?]* [ -/]* [@-~]                    control sequences
//   2. ESC "]" [^BEL ESC]* (BEL | ESC "\")                operating-system commands
//   3. ESC [@-Z \ ] ^ _]                                  two-character sequences
//   4. ESC                                                any escape left over
//   5. CR LF becomes LF, then every other CR goes — together: every CR goes.
// Output is stripped on every chunk a child writes (hundreds of megabytes for a build), so this is one
// left-to-right scan instead of four passes. It stays exactly equal to the passes because:
//  - A control sequence cannot hold an escape after its first character, so whether an escape starts
//    one depends only on the text up to the next escape: removal 1 is a property of each escape of
//    the original text. Later removals see the text with those spans gone ("the first view"), which
//    the scan reads by skipping them wherever it looks ahead (`skipControlSequences`).
//  - Removal 1 is not applied again to text it joined ("ESC [1" + removed span + "m" stays "[1m").
//  - An operating-system command is searched for in the first view; one that is not closed leaves its
//    escape and "]" to removal 3 (which takes "]") and its body as plain text, up to the escape where
//    the search stopped, which is then looked at afresh (the body holds no other escape).
//  - A remaining escape takes the next character of the text as removals 1 and 2 left it: complete
//    operating-system commands right after it are skipped before that character is looked at.
// Every look-ahead reads forward only, so a stream can be stripped piece by piece: the scan stops at
// the first escape whose look-ahead went past the piece and takes it up again with the next one.
namespace {

constexpr char16_t kEscape = 0x1B;
constexpr char16_t kBell = 0x07;
constexpr char16_t kCarriageReturn = u'\r';

// The two characters the scan acts on; both are controls, so most characters take one comparison.
bool isSpecial(char16_t c)
{
    return c < u' ' && (c == kEscape || c == kCarriageReturn);
}
bool isParameter(char16_t c)
{
    return (c >= u'0' && c <= u';') || c == u'?';
}
bool isIntermediate(char16_t c)
{
    return c >= u' ' && c <= u'/';
}
bool isFinal(char16_t c)
{
    return c >= u'@' && c <= u'~';
}
bool isTwoCharacterFinal(char16_t c)
{
    return (c >= u'@' && c <= u'Z') || (c >= u'\\' && c <= u'_');
}

// A scan of one text. Every look-ahead goes through at(), which also notes when a decision needed a
// character past the end: a streaming caller then holds the text back from that escape on.
class Scanner
{
public:
    Scanner(const char16_t *text, qsizetype size)
        : m_text(text)
        , m_size(size)
    { }

    // Whether a look-ahead since the last reset went past the end of the text.
    bool ranOut() const { return m_ranOut; }
    void resetRanOut() { m_ranOut = false; }

    // The end of the control sequence whose escape is at `at`, or -1 when none starts there.
    qsizetype controlSequenceEnd(qsizetype at) const
    {
        qsizetype i = at + 1;
        if (charAt(i) != u'[')
            return -1;
        ++i;
        while (isParameter(charAt(i)))
            ++i;
        while (isIntermediate(charAt(i)))
            ++i;
        return isFinal(charAt(i)) ? i + 1 : -1;
    }

    // The first position at or after `at` that removal 1 keeps.
    qsizetype skipControlSequences(qsizetype at) const
    {
        while (charAt(at) == kEscape) {
            const qsizetype end = controlSequenceEnd(at);
            if (end < 0)
                break;
            at = end;
        }
        return at;
    }

    // The end of the operating-system command whose escape is at `at` (one removal 1 keeps), or -1
    // when there is none or it is not closed. An unclosed one needs nothing of its own: its escape and
    // "]" form a two-character sequence, and its body is plain text.
    qsizetype commandEnd(qsizetype at) const
    {
        const qsizetype bracket = skipControlSequences(at + 1);
        if (charAt(bracket) != u']')
            return -1;
        for (qsizetype i = bracket + 1; i < m_size; ++i) {
            const char16_t c = m_text[i];
            if (c == kBell)
                return i + 1;
            if (c != kEscape)
                continue;
            if (const qsizetype end = controlSequenceEnd(i); end >= 0) {
                i = end - 1;
                continue;
            }
            const qsizetype after = skipControlSequences(i + 1);
            return charAt(after) == u'\\' ? after + 1 : -1;
        }
        m_ranOut = true;
        return -1;
    }

    // Where the scan goes on after the escape `at`, which removals 1 and 2 keep: past the character
    // that removal 3 takes with it, or else just past what removals 1 and 2 drop after it.
    qsizetype afterRemainingEscape(qsizetype at) const
    {
        qsizetype next = skipControlSequences(at + 1);
        while (charAt(next) == kEscape) {
            const qsizetype end = commandEnd(next);
            if (end < 0)
                break;
            next = skipControlSequences(end);
        }
        return isTwoCharacterFinal(charAt(next)) ? next + 1 : next;
    }

private:
    // Past the end: a character no sequence holds (the decision is then the one the end gives).
    char16_t charAt(qsizetype i) const
    {
        if (i < m_size)
            return m_text[i];
        m_ranOut = true;
        return kPastEnd;
    }

    static constexpr char16_t kPastEnd = 0xFFFF;

    const char16_t *m_text;
    qsizetype m_size;
    mutable bool m_ranOut = false;
};

// Strips input[0, size) into `output` (room for `size` characters) and returns the end of what it
// wrote. The whole text when `streaming` is false; otherwise the scan stops at the first escape whose
// meaning depends on what comes after the text, and `scanned` tells where.
char16_t *stripInto(const char16_t *input, qsizetype size, char16_t *output, bool streaming, qsizetype &scanned)
{
    char16_t *out = output;
    Scanner scanner(input, size);
    qsizetype i = 0;
    while (i < size) {
        // Plain text is copied as it is scanned (runs are short in coloured output).
        while (i < size && !isSpecial(input[i]))
            *out++ = input[i++];
        if (i == size)
            break;
        if (input[i] == kCarriageReturn) {
            ++i;
            continue;
        }
        scanner.resetRanOut();
        qsizetype next = scanner.controlSequenceEnd(i);
        if (next < 0) {
            next = scanner.commandEnd(i);
            if (next < 0)
                next = scanner.afterRemainingEscape(i);
        }
        if (streaming && scanner.ranOut())
            break;
        i = next;
    }
    scanned = i;
    return out;
}

// Where a text holds nothing to strip.
qsizetype firstSpecial(const char16_t *input, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && !isSpecial(input[i]))
        ++i;
    return i;
}

// The most an unfinished sequence may hold back. Real ones are short; an operating-system command
// that never closes is then stripped as the end of the text would strip it.
constexpr qsizetype kMostHeldBack = 16 * 1024;

} // namespace

QString stripANSI(const QString &text)
{
    const auto *input = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    const qsizetype plain = firstSpecial(input, size);
    if (plain == size)
        return text;

    QString result(size, Qt::Uninitialized);
    char16_t *output = reinterpret_cast<char16_t *>(result.data());
    std::copy(input, input + plain, output);
    qsizetype scanned = 0;
    const char16_t *end = stripInto(input + plain, size - plain, output + plain, false, scanned);
    result.truncate(end - output);
    return result;
}

QString AnsiStripper::strip(QStringView piece)
{
    // Only a held-back sequence needs a copy: it must be scanned as one text with what follows it.
    const QString joined = m_held.isEmpty() ? QString() : m_held + piece;
    const QStringView text = m_held.isEmpty() ? piece : QStringView(joined);
    const auto *input = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype plain = firstSpecial(input, text.size());
    if (plain == text.size()) {
        m_held.clear();
        return text.toString();
    }
    QString result(text.size(), Qt::Uninitialized);
    char16_t *output = reinterpret_cast<char16_t *>(result.data());
    std::copy(input, input + plain, output);
    qsizetype scanned = 0;
    const char16_t *end = stripInto(input + plain, text.size() - plain, output + plain, true, scanned);
    result.truncate(end - output);
    m_held = text.sliced(plain + scanned).toString();
    if (m_held.size() > kMostHeldBack)
        result += finish();
    return result;
}

QString AnsiStripper::finish()
{
    return stripANSI(std::exchange(m_held, QString()));
}

} // namespace tessary
