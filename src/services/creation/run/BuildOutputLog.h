#pragma once

#include <QString>
#include <QStringView>

namespace tessary {

// The bound of the build transcript: once the text holds more than `limit` characters (user-perceived
// characters, not code units) it keeps its last `kept` characters behind a marker line. The character
// count is kept as text arrives, so an append costs what the appended text costs, not what the
// transcript holds; when the text was replaced behind its back since the last append (a new build
// empties it), the count starts again from the text as it is.
class BuildOutputLog
{
public:
    static constexpr qsizetype limit = 100000;
    static constexpr qsizetype kept = 50000;
    static inline const QString truncationMarker = QStringLiteral("... (output truncated) ...\n");

    // Appends to `text` in place; returns true when the append crossed the limit and the text was cut.
    bool append(QString &text, QStringView piece);
    // The characters of `text`, which must be the text of the last append.
    qsizetype characterCount() const { return m_characters; }

private:
    void recount(const QString &text);
    void remember(const QString &text);

    // The text this count belongs to, as it was after the last append.
    const QChar *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_characters = 0;
    // Where the text's last character begins: only it can take in what is appended.
    qsizetype m_lastCharacterStart = 0;
};

} // namespace tessary
