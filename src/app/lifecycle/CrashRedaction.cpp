/*
 * Builds the list of texts that could identify a project and replaces them in report text.
 * redactionTerms gathers names, SSH users and hosts, folders, addresses and repositories for one
 * project, keeping the full entries and adding shorter pieces taken from them. redact takes one
 * such list per project, filters and sorts the terms together, then passes the text through
 * replaceWholeTokens term by term. The home folder and the user name come last, because project
 * paths may contain both. Nothing is kept between calls except the two constant word lists.
 */
#include "app/lifecycle/CrashRedaction.h"

#include "app/lifecycle/CrashReport.h"
#include "models/Project.h"
#include "models/ProjectEnvironment.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace tessary {

namespace {

bool continuesToken(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// Adds the entry as given and, when the path is deep enough, the folder name that tells the
// project apart. "/var/www/acme/public" counts five components with the root; "public" is generic
// and dropped, so "acme" is added too. "/srv/www/html" shrinks to "/srv", two components, and adds
// no name of its own.
void addFolderTerms(QStringList &terms, const QString &entry)
{
    if (entry.isEmpty())
        return;
    terms.append(entry);
    QStringList components = QDir::cleanPath(entry).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool absolute = entry.startsWith(QLatin1Char('/'));
    // The root "/" counts as a component.
    auto componentCount = [&] { return components.size() + (absolute ? 1 : 0); };
    const QStringList &generic = CrashRedaction::genericFolderNames();
    // The floor of three stops the trimming before it reaches top-level folders, whose names are
    // too common to replace throughout a report.
    while (componentCount() >= 3 && generic.contains(components.last().toLower()))
        components.removeLast();
    if (componentCount() >= 3 && !components.isEmpty() && !generic.contains(components.last().toLower()))
        terms.append(components.last());
}

void addAddressTerms(QStringList &terms, const QString &entry)
{
    if (entry.isEmpty())
        return;
    terms.append(entry);
    // Without a scheme QUrl reads "acme.test/shop" as a path and finds no host, so one is put in
    // front just for parsing. The term added above keeps the entry as it was written.
    const QString parsed = entry.contains(QStringLiteral("://")) ? entry : QStringLiteral("http://") + entry;
    const QUrl url(parsed);
    if (url.isValid() && !url.host().isEmpty())
        terms.append(url.host());
}

void addRepositoryTerms(QStringList &terms, const QString &entry)
{
    if (entry.isEmpty())
        return;
    terms.append(entry);
    QString last;
    const QStringList pieces = entry.split(QRegularExpression(QStringLiteral("[/:]")), Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        last = pieces.last();
    if (last.endsWith(QStringLiteral(".git")))
        last.chop(4);
    // This may be empty, for an entry such as "/", and redact then drops it with the other terms
    // under two characters.
    terms.append(last);
}

} // namespace

const QStringList &CrashRedaction::genericFolderNames()
{
    static const QStringList names
        = { "app", "public", "public_html", "html", "htdocs", "www", "web", "site", "src", "current", "wordpress" };
    return names;
}

const QStringList &CrashRedaction::neverRedactedTerms()
{
    static const QStringList terms = { "localhost", "127.0.0.1", "::1", "0.0.0.0", "/", "~" };
    return terms;
}

// The result is raw: it may hold duplicates, blanks and common values such as "localhost", which
// redact sorts out. Optional fields that are not set add nothing.
QStringList CrashRedaction::redactionTerms(const Project &project)
{
    QStringList terms { project.name() };
    const QList<ProjectEnvironment *> environments = project.projectEnvironments();
    for (const ProjectEnvironment *environment : environments) {
        if (environment->sshUser())
            terms.append(*environment->sshUser());
        if (environment->sshHost())
            terms.append(*environment->sshHost());
    }
    // A missing git path becomes an empty string, which addFolderTerms skips.
    QStringList folders { project.path(), project.gitPath().value_or(QString()) };
    for (const ProjectEnvironment *environment : environments)
        if (environment->remotePath())
            folders.append(*environment->remotePath());
    for (const QString &folder : folders)
        addFolderTerms(terms, folder);

    QStringList addresses;
    if (project.herdUrl())
        addresses.append(*project.herdUrl());
    for (const ProjectEnvironment *environment : environments) {
        if (environment->localUrl())
            addresses.append(*environment->localUrl());
        if (environment->remoteUrl())
            addresses.append(*environment->remoteUrl());
    }
    for (const QString &address : addresses)
        addAddressTerms(terms, address);

    QStringList repositories;
    if (project.gitRepository())
        repositories.append(*project.gitRepository());
    for (const ProjectEnvironment *environment : environments)
        if (environment->gitRemoteUrl())
            repositories.append(*environment->gitRemoteUrl());
    for (const QString &repository : repositories)
        addRepositoryTerms(terms, repository);
    return terms;
}

// Looks at the characters on both sides of each match; the start and end of the text count as
// borders. With the term "shop", "Shop/shop-api myshop" changes only in its first word, since "-"
// and "y" continue a token.
QString CrashRedaction::replaceWholeTokens(const QString &term, const QString &replacement, const QString &text)
{
    // An empty term would match at the same position forever and the loop below would not end.
    if (term.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(term, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype end = at + term.size();
        const bool startsToken = at == 0 || !continuesToken(text.at(at - 1));
        const bool endsToken = end >= text.size() || !continuesToken(text.at(end));
        result += text.mid(from, at - from);
        // A rejected match is copied from the text, not from the term, so its own upper and lower
        // case stays.
        result += startsToken && endsToken ? replacement : text.mid(at, term.size());
        from = end;
    }
    result += text.mid(from);
    return result;
}

QString CrashRedaction::redact(
    const QString &text, const QList<QStringList> &projectTerms, const QString &homePath, const QString &userName)
{
    // One list for all projects, so that a long term of one project is replaced before a shorter
    // term of another.
    QList<std::pair<QString, QString>> replacements;
    for (qsizetype index = 0; index < projectTerms.size(); ++index) {
        // The number is the position in projectTerms, so the caller's order decides which project
        // gets which label.
        const QString label = QStringLiteral("[project-%1]").arg(index + 1);
        QSet<QString> seen;
        for (const QString &raw : projectTerms[index]) {
            // Line ends stay: only other white space is trimmed from the ends.
            qsizetype start = 0;
            qsizetype end = raw.size();
            auto trims = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
            while (start < end && trims(raw.at(start)))
                ++start;
            while (end > start && trims(raw.at(end - 1)))
                --end;
            const QString term = raw.mid(start, end - start);
            if (seen.contains(term))
                continue;
            seen.insert(term);
            // A single character would match far too much, and the listed common values identify
            // nobody.
            if (term.size() < 2 || neverRedactedTerms().contains(term.toLower()))
                continue;
            replacements.append({ term, label });
        }
    }
    // Longest first, because replacing "shop" early would turn "/srv/acme/shop" into
    // "/srv/acme/[project-1]" and the full path would no longer match. The sort is stable, so a
    // term shared by two projects gets the label of the one listed first.
    std::stable_sort(replacements.begin(), replacements.end(),
        [](const auto &a, const auto &b) { return graphemeCount(a.first) > graphemeCount(b.first); });
    QString result = text;
    for (const auto &[term, label] : replacements)
        result = replaceWholeTokens(term, label, result);
    // Runs after the project terms, which hold full paths that would not match once their start
    // had become "~". The length check keeps a home of "/" from turning each slash into "~".
    if (homePath.size() >= 2)
        result.replace(homePath, QStringLiteral("~"), Qt::CaseSensitive);
    // Comes after the home folder, since that path usually contains the user name and would not be
    // found with "USER" in it.
    if (userName.size() >= 2)
        result = replaceWholeTokens(userName, QStringLiteral("USER"), result);
    return result;
}

} // namespace tessary
