/*
 * Supplies the title and icon that views show for each kind of activity event. Both come from one
 * table indexed by the enum's numeric value, so the table must list its rows in the order the enum
 * declares its kinds. Titles stay in English in the table and are translated when asked for.
 */
#include "services/activity/ActivityEventKind.h"

#include <QCoreApplication>

namespace tessary {

namespace {

// Holds bare literals so the table can be built at compile time; the title is the untranslated
// key, not text to display.
struct KindPresentation
{
    const char *title;
    const char *icon;
};

// In case order; the English titles are the translation keys.
constexpr KindPresentation presentations[] = {
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Project created"), "plus.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Started project"), "play.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Stopped project"), "stop.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Restarted project"), "arrow.clockwise.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Project failed to start"), "exclamationmark.triangle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Project failed to stop"), "exclamationmark.triangle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Services restarted"), "arrow.clockwise.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Database migrated"), "cylinder.split.1x2" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Dependencies updated"), "arrow.up.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Commit created"), "point.3.filled.connected.trianglepath.dotted" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Backup created"), "externaldrive" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Backup restored"), "arrow.uturn.backward.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Backup failed"), "exclamationmark.triangle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Production database pulled"), "arrow.down.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Deployed"), "paperplane" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Agent started"), "sparkles" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Agent finished"), "checkmark.seal" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Agent failed"), "exclamationmark.triangle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Agent changes applied"), "checkmark.circle" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Project imported"), "square.and.arrow.down" },
    { QT_TRANSLATE_NOOP("ActivityEventKind", "Project removed"), "trash" },
};

// Stops the build when a kind is added to only one of the two tables. It compares counts, not
// order: two swapped rows would still compile and show each other's title and icon.
static_assert(std::size(presentations) == rawValueTable(ActivityEventKind {}).size());

const KindPresentation &presentation(ActivityEventKind kind)
{
    // The kind must be a declared enumerator, since its value is the row: projectStopped is 2 and
    // yields "Stopped project".
    return presentations[static_cast<int>(kind)];
}

} // namespace

QString title(ActivityEventKind kind)
{
    // The context string has to match the one in the table's QT_TRANSLATE_NOOP entries, or the
    // lookup falls back to English.
    return QCoreApplication::translate("ActivityEventKind", presentation(kind).title);
}

QString icon(ActivityEventKind kind)
{
    return QString::fromLatin1(presentation(kind).icon);
}

} // namespace tessary
