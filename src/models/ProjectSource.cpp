/*
 * Supplies the wizard's translated texts for each project source. The English texts sit in a
 * constant table, and the accessors index it by the enumerator's number and translate on each
 * call, so a newly installed translation shows the next time they are called.
 */
#include "models/ProjectSource.h"

#include <QCoreApplication>

namespace tessary {

namespace {

// The untranslated texts of one source. A row's position must equal its enumerator: copyFromServer
// is 2 and picks the third row, "Clone from SSH".
struct SourceTexts
{
    const char *title;
    const char *summary;
    const char *shortLabel;
};

// In case order.
constexpr std::array<SourceTexts, 4> sourceTexts { {
    { QT_TRANSLATE_NOOP("ProjectSource", "Start from a Stack"),
        QT_TRANSLATE_NOOP("ProjectSource", "A preconfigured preset — runtime, services and versions already wired."),
        QT_TRANSLATE_NOOP("ProjectSource", "Stack") },
    { QT_TRANSLATE_NOOP("ProjectSource", "Clone a Git repository"),
        QT_TRANSLATE_NOOP("ProjectSource", "Paste a repo URL. Tessary detects the framework and matches a runtime."),
        QT_TRANSLATE_NOOP("ProjectSource", "Repository") },
    { QT_TRANSLATE_NOOP("ProjectSource", "Clone from SSH"),
        QT_TRANSLATE_NOOP("ProjectSource",
            "Pull a live site's files and database down over SSH — its production environment comes pre-wired."),
        QT_TRANSLATE_NOOP("ProjectSource", "Server") },
    { QT_TRANSLATE_NOOP("ProjectSource", "Import a local folder"),
        QT_TRANSLATE_NOOP("ProjectSource", "Point at an existing project already on your disk."),
        QT_TRANSLATE_NOOP("ProjectSource", "Folder") },
} };

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup falls back to the
// English text.
QString translated(const char *text)
{
    return QCoreApplication::translate("ProjectSource", text);
}

} // namespace

QString title(ProjectSource source)
{
    return translated(sourceTexts[size_t(source)].title);
}

QString summary(ProjectSource source)
{
    return translated(sourceTexts[size_t(source)].summary);
}

QString shortLabel(ProjectSource source)
{
    return translated(sourceTexts[size_t(source)].shortLabel);
}

} // namespace tessary
