/*
 * Narrows the view from both ends without copying, so the result points into the caller's text and
 * must not outlive it.
 */
#include "core/BlankTrim.h"

namespace tessary {

QStringView trimBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace tessary
