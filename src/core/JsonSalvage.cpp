/*
 * Walks possibly damaged JSON text once, front to back, and collects the members that are still
 * whole. The scanner finds where each value ends from its quotes and brackets, parseValue() lets
 * Qt judge that slice, and salvageObject() drives both and stores what passed. Because the end is
 * known before parsing, a slice that Qt refuses can be dropped and the scan can go on behind it. A
 * value without an end stops the reading, and so does a place where a quoted key or its colon is
 * missing.
 */
#include "core/JsonSalvage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <optional>

namespace tessary {

namespace {

// Finds where values end without parsing them, keeping track only of strings and nesting.
class Scanner
{
public:
    explicit Scanner(const QByteArray &text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Needs a character to read, so callers check atEnd() first; takeValue() has the same
    // precondition.
    char peek() const { return m_text.at(m_pos); }
    void advance(qsizetype count = 1) { m_pos += count; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }

    // The text of the value that starts here, the position moved past it; none when the text ends
    // before the value does.
    std::optional<QByteArray> takeValue()
    {
        const qsizetype end = valueEnd(m_pos);
        if (end < 0)
            return std::nullopt;
        const QByteArray value = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return value;
    }

private:
    qsizetype stringEnd(qsizetype from) const
    {
        for (qsizetype i = from + 1; i < m_text.size(); ++i) {
            if (m_text.at(i) == '\\')
                ++i;
            else if (m_text.at(i) == '"')
                return i + 1;
        }
        return -1;
    }

    qsizetype valueEnd(qsizetype from) const
    {
        const char first = m_text.at(from);
        if (first == '"')
            return stringEnd(from);
        // Kinds of bracket are not matched: [1} ends at the brace, and parseValue() then refuses
        // the slice.
        if (first == '{' || first == '[') {
            int depth = 0;
            for (qsizetype i = from; i < m_text.size(); ++i) {
                const char c = m_text.at(i);
                if (c == '"') {
                    i = stringEnd(i);
                    if (i < 0)
                        return -1;
                    // stringEnd() points past the closing quote and the loop adds one more;
                    // without this step the scan of ["a"] would miss the bracket that closes the
                    // list.
                    --i;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return i + 1;
                }
            }
            return -1;
        }
        // A number or a literal; one that runs to the end of the text may have been cut.
        for (qsizetype i = from; i < m_text.size(); ++i) {
            const char c = m_text.at(i);
            // A delimiter in first place is taken as a value of one character, so the scan moves
            // on: in [1},2] the brace fails to parse and counts as lost, while 1 and 2 are kept.
            if (c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
                return i == from ? i + 1 : i;
        }
        return -1;
    }

    // A reference, not a copy: the text must outlive the scanner.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

std::optional<QJsonValue> parseValue(const QByteArray &text)
{
    QJsonParseError error;
    // The added brackets let a bare string, number or literal parse as the one element of an
    // array.
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

JsonSalvage::Result JsonSalvage::salvageObject(const QByteArray &text, const Options &options)
{
    Result result;
    Scanner scanner(text);
    scanner.skipSpace();
    if (scanner.atEnd() || scanner.peek() != '{')
        return result;
    result.foundObject = true;
    scanner.advance();

    while (true) {
        scanner.skipSpace();
        if (scanner.atEnd() || scanner.peek() == '}')
            break;
        // Commas are skipped, not required, so a doubled or missing one does not end the reading.
        if (scanner.peek() == ',') {
            scanner.advance();
            continue;
        }
        if (scanner.peek() != '"')
            break; // past here the members cannot be told apart
        const std::optional<QByteArray> keyText = scanner.takeValue();
        const std::optional<QJsonValue> key = keyText ? parseValue(*keyText) : std::nullopt;
        if (!key || !key->isString())
            break;
        scanner.skipSpace();
        if (scanner.atEnd() || scanner.peek() != ':')
            break;
        scanner.advance();
        scanner.skipSpace();
        if (scanner.atEnd())
            break;

        // With salvageListElements off, a list is taken as one value, and a single bad element
        // refuses all of it.
        if (scanner.peek() != '[' || !options.salvageListElements) {
            const std::optional<QByteArray> value = scanner.takeValue();
            if (!value)
                break;
            const std::optional<QJsonValue> parsed = parseValue(*value);
            if (parsed)
                result.object.insert(key->toString(), *parsed);
            else if (!options.skipDamagedValues)
                break;
            continue;
        }

        scanner.advance();
        QJsonArray elements;
        int lost = 0;
        bool cut = false;
        while (true) {
            scanner.skipSpace();
            if (scanner.atEnd()) {
                // Text that ends between elements, as after the comma in [2, sets cut but counts
                // nothing as lost.
                cut = true;
                break;
            }
            if (scanner.peek() == ']') {
                scanner.advance();
                break;
            }
            if (scanner.peek() == ',') {
                scanner.advance();
                continue;
            }
            const std::optional<QByteArray> element = scanner.takeValue();
            if (!element) {
                // For {"b":[2,3 the result is b = [2] with one lost: the 3 touches the end of the
                // text and could have been the start of 35.
                ++lost;
                cut = true;
                break;
            }
            if (const std::optional<QJsonValue> parsed = parseValue(*element))
                elements.append(*parsed);
            else
                ++lost;
        }
        // Stored even when no element survived; the count in lostElements then tells it from a
        // list that was empty.
        result.object.insert(key->toString(), elements);
        if (lost > 0)
            result.lostElements.insert(key->toString(), lost);
        if (cut)
            break;
    }
    return result;
}

} // namespace tessary
