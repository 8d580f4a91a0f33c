#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace tessary {

// Small text helpers for reading tool output and small files.

// Spaces and tabs only; line breaks are not blanks.
inline bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Every line-break character: line feed, carriage return, vertical tab, form feed, NEL, U+2028, U+2029.
inline bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The text without the spaces and tabs at either end; line breaks and other white space stay. A view
// into `text`, so the text must outlive it.
QStringView trimBlanks(QStringView text);

// The bytes as text when they are UTF-8 as a whole; nothing when any byte is not.
std::optional<QString> strictUtf8(QByteArrayView bytes);

} // namespace tessary
