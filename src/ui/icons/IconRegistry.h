#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessary {

// Maps the symbol names the program draws ("checkmark.circle.fill", "folder") to their artwork: SVGs
// in the resources, listed in ":/icons/symbols.map". Symbols are templates: their shape is painted in
// whatever colour the caller gives. Read once; GUI thread only.
class IconRegistry
{
public:
    struct Entry
    {
        // The artwork's resource path.
        QString path;
        // A solid symbol: the outline artwork is drawn filled in.
        bool filled = false;
    };

    static const IconRegistry &shared();

    // Reads a map in the resource's format; lines it cannot read are reported in `problems`.
    static IconRegistry fromMap(const QByteArray &text, const QString &artworkFolder, QStringList *problems = nullptr);

    std::optional<Entry> entry(const QString &symbol) const;
    bool contains(const QString &symbol) const { return m_entries.contains(symbol); }
    QStringList symbolNames() const;

    // The symbol's shape in `color`, fitted into `size` device-independent pixels. A null image for
    // an unknown symbol (reported once in the log).
    QImage render(const QString &symbol, const QSize &size, const QColor &color, qreal devicePixelRatio = 1.0) const;

    // The side of the square a symbol takes beside text of the given pixel size.
    static int sideForFontSize(qreal pixelSize);

private:
    QHash<QString, Entry> m_entries;
};

} // namespace tessary
