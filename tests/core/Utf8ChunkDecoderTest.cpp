/*
 * Feeds UTF-8 to a decoder in pieces and checks that the joined text does not depend on where the
 * pieces were cut. The decoder carries an incomplete character from one decode call to the next,
 * so a stream must end with finish, which gives out what is still held.
 */
#include "core/Utf8ChunkDecoder.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(Utf8ChunkDecoder, EverySplitPointGivesTheSameText)
{
    const QByteArray bytes = QStringLiteral("a€ é 😀 z").toUtf8();
    // Both bounds are inclusive, so empty chunks at the start, middle and end are tried too. The
    // text is 14 bytes long, which gives 120 pairs of cuts, some of them inside the four-byte
    // emoji.
    for (qsizetype first = 0; first <= bytes.size(); ++first) {
        for (qsizetype second = first; second <= bytes.size(); ++second) {
            Utf8ChunkDecoder decoder;
            QString text = decoder.decode(QByteArrayView(bytes).first(first));
            text += decoder.decode(QByteArrayView(bytes).sliced(first, second - first));
            text += decoder.decode(QByteArrayView(bytes).sliced(second));
            text += decoder.finish();
            EXPECT_EQ(text, QStringLiteral("a€ é 😀 z")) << first << " " << second;
        }
    }
}

TEST(Utf8ChunkDecoder, InvalidAndUnfinishedBytesBecomeReplacementCharacters)
{
    Utf8ChunkDecoder decoder;
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one.
    EXPECT_EQ(decoder.decode("a\xff"
                             "b"),
        QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(decoder.decode("c\xe2\x82"), QStringLiteral("c"));
    // The held-back start of a character that never completes is not lost: it turns into
    // replacement text before what follows.
    const QString next = decoder.decode("d");
    EXPECT_TRUE(next.startsWith(QChar(0xFFFD)));
    EXPECT_TRUE(next.endsWith(QLatin1Char('d')));
    EXPECT_EQ(decoder.decode("\xf0\x9f"), QString());
    EXPECT_FALSE(decoder.finish().isEmpty());
    // The first finish cleared the held bytes, so a second one has nothing to give.
    EXPECT_EQ(decoder.finish(), QString());
}
