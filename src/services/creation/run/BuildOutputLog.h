#pragma once

#include <QString>
#include <QStringView>

namespace tessary {

// The build transcript: text that only grows at its end, kept bounded. Once it holds more than
// `limit` characters (user-perceived characters, not code units) it keeps its last `kept` characters
// behind a marker line. The character count is kept as text arrives, so an append costs what the
// appended text costs, not what the transcript holds.
class BuildOutputLog
{
public:
    static constexpr qsizetype limit = 100000;
    static constexpr qsizetype kept = 50000;
    static inline const QString truncationMarker = QStringLiteral("... (output truncated) ...\n");

    const QString &text() const { return m_text; }
    qsizetype characterCount() const { return m_characters; }

    // Appends in place; returns true when the append crossed the limit and the text was cut.
    bool append(QStringView piece);
    // Replaces the whole text (and counts it again).
    void setText(const QString &text);
    void clear();

private:
    QString m_text;
    qsizetype m_characters = 0;
    // Where the text's last character begins.
    qsizetype m_lastCharacterStart = 0;
};

} // namespace tessary
