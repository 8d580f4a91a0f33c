#pragma once

#include <QStringView>

namespace tessary {

// Counting and cutting text by user-perceived characters (extended grapheme clusters) rather than by
// UTF-16 code units, so an emoji, a flag or a letter with its accents counts once and is never split.
// Plain ASCII, which is nearly all build output, takes a fast path; anything else goes through
// QTextBoundaryFinder.
class GraphemeClusters
{
public:
    static qsizetype count(QStringView text);
    // Where the last `clusters` characters of the text begin (0 when it holds no more than that).
    static qsizetype startOfLast(QStringView text, qsizetype clusters);
    // Where the first `clusters` characters of the text end (its size when it holds no more than that).
    static qsizetype endOfFirst(QStringView text, qsizetype clusters);
    // How many characters `piece` adds to `text` when appended to it: a piece may continue the text's
    // last character (a combining accent, the second half of a flag, the LF of a CR LF).
    static qsizetype countAppended(QStringView text, QStringView piece);

    static bool isAscii(QStringView text);
};

} // namespace tessary
