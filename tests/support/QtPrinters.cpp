/*
 * Prints Qt strings and byte arrays in double quotes with escapes. A null value prints as bare
 * words, which tells it from an empty one, printed as two quotes.
 */
#include "QtPrinters.h"

namespace {

void printQuoted(const QByteArray &utf8, std::ostream *os)
{
    static const char hex[] = "0123456789abcdef";
    *os << '"';
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            *os << "\\\"";
            break;
        case '\\':
            *os << "\\\\";
            break;
        case '\n':
            *os << "\\n";
            break;
        case '\r':
            *os << "\\r";
            break;
        case '\t':
            *os << "\\t";
            break;
        default:
            // 0x1B splits into 1 and b and prints as \x1b; UTF-8 bytes pass unchanged.
            if (byte < 0x20 || byte == 0x7F)
                *os << "\\x" << hex[byte >> 4] << hex[byte & 0xF];
            else
                *os << c;
        }
    }
    *os << '"';
}

} // namespace

void PrintTo(const QString &text, std::ostream *os)
{
    if (text.isNull()) {
        *os << "null QString";
        return;
    }
    printQuoted(text.toUtf8(), os);
}

void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    if (bytes.isNull()) {
        *os << "null QByteArray";
        return;
    }
    printQuoted(bytes, os);
}
