/*
 * Turns symbol names into tinted images in two stages. The map text is parsed into entries of path
 * and fill, and render looks a name up there, rasterises its SVG into a mask and stores that in a
 * cache shared by all registries. Each call then recolours a copy of the mask, so a new colour at
 * a known size needs no SVG parsing.
 */
#include "ui/icons/IconRegistry.h"

#include "core/Log.h"

#include <QFile>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

namespace tessary {

namespace {

// The untinted shapes, keyed by symbol, pixel size and fill, so that a redraw costs one blit.
QHash<QString, QImage> &maskCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// An unreadable file gives empty bytes, which the SVG renderer in render rejects as invalid, so
// the failure is logged there.
QByteArray artwork(const IconRegistry::Entry &entry)
{
    QFile file(entry.path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // Replaces each such attribute in the SVG. Whatever colour currentColor resolves to is
    // irrelevant, as render keeps just the alpha of the result.
    if (entry.filled)
        svg.replace("fill=\"none\"", "fill=\"currentColor\"");
    return svg;
}

} // namespace

const IconRegistry &IconRegistry::shared()
{
    // The static initialiser runs once, on first use. If the map is missing, the empty registry is
    // kept for the rest of the run and each lookup fails.
    static const IconRegistry registry = [] {
        QFile file(QStringLiteral(":/icons/symbols.map"));
        if (!file.open(QIODevice::ReadOnly)) {
            Log::error(QStringLiteral("Main UI"), QStringLiteral("The symbol map is missing from the resources"));
            return IconRegistry();
        }
        QStringList problems;
        IconRegistry result = fromMap(file.readAll(), QStringLiteral(":/icons/lucide"), &problems);
        for (const QString &problem : problems)
            Log::error(QStringLiteral("Main UI"), problem);
        return result;
    }();
    return registry;
}

IconRegistry IconRegistry::fromMap(const QByteArray &text, const QString &artworkFolder, QStringList *problems)
{
    IconRegistry registry;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = QString::fromUtf8(lines.at(number)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool valid = (fields.size() == 2 || (fields.size() == 3 && fields.at(2) == QLatin1String("filled")));
        // The first line to use a name wins; a later duplicate is reported and skipped. Reading
        // goes on after a bad line.
        if (!valid || registry.m_entries.contains(fields.at(0))) {
            if (problems)
                problems->append(
                    QStringLiteral("Symbol map line %1 is not \"name artwork [filled]\" or repeats a name: %2")
                        .arg(number + 1)
                        .arg(line));
            continue;
        }
        // With the folder ":/icons/lucide", a line "a b filled" maps a to ":/icons/lucide/b.svg"
        // with filled set.
        registry.m_entries.insert(fields.at(0),
            Entry { artworkFolder + QLatin1Char('/') + fields.at(1) + QStringLiteral(".svg"), fields.size() == 3 });
    }
    return registry;
}

std::optional<IconRegistry::Entry> IconRegistry::entry(const QString &symbol) const
{
    const auto found = m_entries.constFind(symbol);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

QStringList IconRegistry::symbolNames() const
{
    QStringList names = m_entries.keys();
    // Hash keys come in no fixed order, so sorting makes the list repeatable.
    names.sort();
    return names;
}

QImage IconRegistry::render(const QString &symbol, const QSize &size, const QColor &color, qreal devicePixelRatio) const
{
    const auto found = entry(symbol);
    if (!found) {
        static QSet<QString> reported;
        if (!reported.contains(symbol)) {
            reported.insert(symbol);
            Log::warning(QStringLiteral("Main UI"), QStringLiteral("No artwork for the symbol \"%1\"").arg(symbol));
        }
        return {};
    }
    // The mask is made in physical pixels: 20 by 20 at a ratio of 1.5 gives 30 by 30.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (pixels.isEmpty())
        return {};
    const QString key = QStringLiteral("%1@%2x%3").arg(symbol).arg(pixels.width()).arg(pixels.height());
    QImage mask = maskCache().value(key);
    if (mask.isNull()) {
        QSvgRenderer renderer(artwork(*found));
        if (!renderer.isValid()) {
            Log::warning(QStringLiteral("Main UI"), QStringLiteral("The artwork of \"%1\" cannot be read").arg(symbol));
            return {};
        }
        mask = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keep the artwork square and centred in whatever box is asked for.
        const qreal side = std::min(pixels.width(), pixels.height());
        // In a box of 30 by 20 pixels the side is 20 and the drawing starts at (5, 0).
        renderer.render(&painter, QRectF((pixels.width() - side) / 2.0, (pixels.height() - side) / 2.0, side, side));
        painter.end();
        maskCache().insert(key, mask);
    }
    // The copy shares its pixels until painted on, when it detaches, so the cached mask stays
    // untinted.
    QImage tinted = mask;
    QPainter painter(&tinted);
    // SourceIn takes the fill's colour scaled by the alpha already there, so transparent and
    // antialiased edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    painter.end();
    tinted.setDevicePixelRatio(devicePixelRatio);
    return tinted;
}

int IconRegistry::sideForFontSize(qreal pixelSize)
{
    // Text of 13 pixels gives 15.6, rounded to 16.
    return int(std::lround(pixelSize * 1.2));
}

} // namespace tessary
