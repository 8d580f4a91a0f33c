#pragma once

#include <QString>

#include <optional>

namespace tessary {

// One progress state that git printed on standard error while transferring.
struct GitProgress
{
    QString phase; // git's name of the stage ("Receiving objects"), without surrounding blanks
    qint64 current = 0; // items done in the stage
    qint64 total = 0; // items in the stage
    double percent = 0; // fraction done, 0.0 to 1.0

    // The latest recognisable state in a chunk of git's standard error, scanning from its end; a
    // carriage-return redraw counts as a line of its own. Nothing when no line holds progress.
    static std::optional<GitProgress> parse(const QString &text);

    bool operator==(const GitProgress &) const = default;
};

} // namespace tessary
