#pragma once

#include "services/toasts/Toast.h"

#include <QList>
#include <QString>

// The texts a toast card derives from its record, computed each time they are drawn.
namespace tessary::ToastTexts {

// A running card's collapsed line: the message up to its first line break, without a trailing "..."
// or "…" and the blanks around it.
QString headline(const QString &message);
// What the one-line looks show after the title: the toast's own segments; else "n of t items" for
// failures out of a known total; else the trimmed message; else nothing. Made segments get fresh ids.
QList<ToastSegment> displayedSegments(const Toast &toast);
// The issue card's line above its failures ("7 / 10 OK", "1 item skipped"); empty without failures.
QString failureSummary(const Toast &toast);
// What the copy button puts on the clipboard: the title, a blank line, and the full text trimmed.
QString copyText(const Toast &toast);
// The full text: `fullMessage` when set, else `message`, trimmed.
QString fullText(const Toast &toast);

} // namespace tessary::ToastTexts
