/*
 * Holds the symbol map to the code that uses it: names found by searching the source text must
 * have artwork, and mapped symbols must render in the colour asked for. Map parsing is tested on a
 * small text of its own, while rendering goes through the shared registry. The last test draws the
 * symbols beside their names on one sheet, saved as an image to look through.
 */
#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Symbol names written as literals where the icon API takes them: setSymbol, setHoverSymbol, an
// InlineIconButton's symbol, and SymbolImage::paint.
QSet<QString> symbolLiterals(const QString &folder, QStringList *where)
{
    // Captures the quoted text right after the opening bracket, so a name held in a variable or
    // behind a condition is not found. The search reads plain text: a call written in a comment
    // counts too, and this test's own folder is among those searched. The raw string needs its
    // "re" delimiter because the pattern itself contains a bracket followed by a quote.
    static const QRegularExpression call(QStringLiteral(
        R"re((?:setSymbol|setHoverSymbol|InlineIconButton)\s*\(\s*(?:QStringLiteral\s*\(\s*|u)?"([^"]*)")re"));
    static const QRegularExpression paint(QStringLiteral(R"re(SymbolImage::paint\s*\(([^;]*)\);)re"));
    static const QRegularExpression literal(QStringLiteral(R"re("([^"]*)")re"));
    QSet<QString> names;
    QDirIterator files(
        folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!name.isEmpty()) {
                names.insert(name);
                where->append(path + QStringLiteral(": ") + name);
            }
        }
        // The symbol is not the first argument here, so the whole argument list is taken first,
        // and then every quoted text in it counts as a name.
        for (auto it = paint.globalMatch(text); it.hasNext();) {
            const QString arguments = it.next().captured(1);
            for (auto inner = literal.globalMatch(arguments); inner.hasNext();) {
                const QString name = inner.next().captured(1);
                names.insert(name);
                where->append(path + QStringLiteral(": ") + name);
            }
        }
    }
    return names;
}

// One pixel that is not fully transparent is enough; a null image has no pixels and so no ink.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

} // namespace

TEST(IconRegistryTest, EverySymbolTheSourcesDrawHasArtwork)
{
    QStringList where;
    QSet<QString> names = symbolLiterals(QStringLiteral(TESSARY_SOURCE_DIR "/src"), &where);
    names.unite(symbolLiterals(QStringLiteral(TESSARY_SOURCE_DIR "/tests/ui"), &where));
    // The walk itself must find the uses it is there to check.
    EXPECT_TRUE(names.contains(QStringLiteral("sidebar.left")));
    EXPECT_TRUE(names.contains(QStringLiteral("doc.on.doc")));
    for (const QString &name : names)
        EXPECT_TRUE(IconRegistry::shared().contains(name)) << "no artwork for \"" << name.toStdString() << "\"";
}

TEST(IconRegistryTest, EveryMappedSymbolRendersItsArtworkInTheGivenColour)
{
    const QStringList names = IconRegistry::shared().symbolNames();
    // With an empty map the loop below would pass without testing anything.
    ASSERT_GT(names.size(), 200);
    for (const QString &name : names) {
        const QImage image = IconRegistry::shared().render(name, QSize(16, 16), QColor(0x20, 0x80, 0xF0));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_TRUE(hasInk(image)) << name.toStdString();
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Edge pixels are blended with transparency and can have rounded colour values, so
                // only fully opaque ones are compared.
                if (c.alpha() == 255) {
                    EXPECT_EQ(c, QColor(0x20, 0x80, 0xF0)) << name.toStdString();
                }
            }
        }
    }
}

TEST(IconRegistryTest, FilledSymbolsCoverMoreThanTheirOutline)
{
    const auto ink = [](const QString &name) {
        const QImage image = IconRegistry::shared().render(name, QSize(24, 24), Qt::black);
        int count = 0;
        // Counts the pixels that are more than half covered; each comparison adds 0 or 1.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                count += image.pixelColor(x, y).alpha() > 128;
        return count;
    };
    EXPECT_TRUE(IconRegistry::shared().entry(QStringLiteral("circle.fill"))->filled);
    EXPECT_GT(ink(QStringLiteral("circle.fill")), 2 * ink(QStringLiteral("circle")));
    // A looser bound than for the circle, with integer division: if stop.circle had 121 such
    // pixels, stop.fill would need at least 61.
    EXPECT_GT(ink(QStringLiteral("stop.fill")), ink(QStringLiteral("stop.circle")) / 2);
}

TEST(IconRegistryTest, UnknownSymbolsAndBrokenMapLinesAreReported)
{
    EXPECT_TRUE(IconRegistry::shared().render(QStringLiteral("no.such.symbol"), QSize(16, 16), Qt::black).isNull());
    QStringList problems;
    // The comment and the blank line are no problem. The second folder line repeats a symbol and
    // the bolt line ends in a word other than "filled"; these are the two problems, and folder and
    // plus remain.
    const IconRegistry registry
        = IconRegistry::fromMap("# comment\nfolder folder\nfolder folder-open\nbolt zap heavy\n\nplus plus filled\n",
            QStringLiteral(":/icons/lucide"), &problems);
    EXPECT_EQ(registry.symbolNames(), (QStringList { QStringLiteral("folder"), QStringLiteral("plus") }));
    EXPECT_EQ(problems.size(), 2);
    EXPECT_TRUE(registry.entry(QStringLiteral("plus"))->filled);

    QImage canvas(20, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, which hasInk could take for ink.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    SymbolImage::paint(painter, QRectF(2, 2, 16, 16), QStringLiteral("checkmark"), Qt::red);
    painter.end();
    EXPECT_TRUE(hasInk(canvas));
}

TEST(IconRegistryTest, GalleryOfEverySymbol)
{
    const QStringList names = IconRegistry::shared().symbolNames();
    const int columns = 6, cellWidth = 250, cellHeight = 26;
    // Rounds up so that a partly filled last row has its place: 200 names in 6 columns give 205 /
    // 6 = 34 rows.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF4, 0xF4, 0xF4));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Cells fill row by row: index 7 is column 1 of row 1, at x 250 and y 26.
        const int x = int(i % columns) * cellWidth;
        const int y = int(i / columns) * cellHeight;
        SymbolImage::paint(painter, QRectF(x + 6, y + 5, 16, 16), names.at(i), QColor(0x1F, 0x1F, 0x1F));
        painter.setPen(QColor(0x55, 0x55, 0x55));
        painter.drawText(QRect(x + 28, y, cellWidth - 30, cellHeight), Qt::AlignVCenter, names.at(i));
    }
    painter.end();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/ui/icons");
    // Saving an image does not create folders, so the path has to exist first.
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/symbols.png")));
}
