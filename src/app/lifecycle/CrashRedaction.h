#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessary {

class Project;

// Takes out of a crash report what identifies the user's projects (names, folders, addresses,
// repositories, SSH users and hosts), the home folder and the user name.
struct CrashRedaction
{
    // Compared in lower case.
    static const QStringList &genericFolderNames();
    static const QStringList &neverRedactedTerms();

    static QStringList redactionTerms(const Project &project);
    // Project N's terms (counting from 1) become "[project-N]", longest term first; the home folder
    // becomes "~" and the user name "USER".
    static QString redact(
        const QString &text, const QList<QStringList> &projectTerms, const QString &homePath, const QString &userName);
    // Each case-insensitive occurrence of `term` that stands as a whole token (letters, digits, "-" and
    // "_" continue a token) becomes `replacement`.
    static QString replaceWholeTokens(const QString &term, const QString &replacement, const QString &text);
};

} // namespace tessary
