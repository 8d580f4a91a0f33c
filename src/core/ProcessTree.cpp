/*
 * Reads process records from /proc and uses them to find and signal a process together with what
 * it started. stopProcessTree drives the rest: each round takes a new snapshot through listTree,
 * adds what earlier rounds reached, and hands each record to signalProcess, which reads it again
 * just before the signal. Id and start time together identify a process throughout, because an id
 * alone can be reused between two reads. Nothing is kept between calls; the list of reached
 * processes lives inside stopProcessTree.
 */
#include "core/ProcessTree.h"

#include "core/ProcessThreads.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tessary {

namespace {

// Parses /proc/<pid>/stat: "pid (comm) state ppid ... starttime ...". The command name may hold
// blanks and parentheses, so the fields are counted from the last ')'.
std::optional<ProcessRecord> parseStat(pid_t pid, const char *text, size_t length)
{
    const char *end = text + length;
    const char *close = nullptr;
    // p stands one past the character tested, so the scan can begin at the end of the text and
    // still reach its first character.
    for (const char *p = end; p > text; --p) {
        if (p[-1] == ')') {
            close = p - 1;
            break;
        }
    }
    // The state letter sits two characters after the parenthesis, behind a blank, and must lie
    // inside the text.
    if (!close || close + 2 >= end)
        return std::nullopt;
    ProcessRecord record;
    record.pid = pid;
    const char *p = close + 2;
    record.state = *p;
    int field = 0; // 0 is the state; the start time is the 19th field after it
    // Each pass skips the current field and the blanks after it. With ") S 7 42 ..." p starts at
    // S, the first pass reads parent 7 and the second reads group 42.
    while (p < end && field < 19) {
        while (p < end && *p != ' ')
            ++p;
        while (p < end && *p == ' ')
            ++p;
        ++field;
        if (field == 1)
            record.parent = pid_t(std::strtol(p, nullptr, 10));
        else if (field == 2)
            record.group = pid_t(std::strtol(p, nullptr, 10));
    }
    if (field < 19)
        return std::nullopt;
    record.startTime = std::strtoull(p, nullptr, 10);
    return record;
}

std::optional<ProcessRecord> readStat(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[1024];
    ssize_t length;
    do {
        length = ::read(fd, buffer, sizeof buffer - 1);
    } while (length < 0 && errno == EINTR);
    ::close(fd);
    // The process can end between the open and the read; it then counts as absent.
    if (length <= 0)
        return std::nullopt;
    // strtol and strtoull in parseStat get no length, so they need this terminator; the read
    // leaves one byte free for it.
    buffer[length] = '\0';
    return parseStat(pid, buffer, size_t(length));
}

void collectDescendants(pid_t pid, const QHash<pid_t, QList<int>> &children, const QList<ProcessRecord> &table,
    QList<ProcessRecord> &result, int depth)
{
    // A table read while processes come and go could in theory hold a cycle; no real tree is this deep.
    if (depth > 4096)
        return;
    const auto it = children.constFind(pid);
    if (it == children.constEnd())
        return;
    for (const int index : *it) {
        const ProcessRecord &child = table[index];
        // An entry that is its own parent would otherwise recurse into itself.
        if (child.pid == pid)
            continue;
        // Descending before appending puts leaves first: for 10 starting 11 and 11 starting 12,
        // the result for 10 is 12, 11.
        collectDescendants(child.pid, children, table, result, depth + 1);
        result.append(child);
    }
}

} // namespace

QList<ProcessRecord> readProcessTable()
{
    QList<ProcessRecord> table;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return table;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not wholly a positive number, such as "self" or "meminfo".
        if (end == entry->d_name || *end != '\0' || pid <= 0)
            continue;
        if (auto record = readStat(pid_t(pid)))
            table.append(*record);
    }
    ::closedir(proc);
    std::sort(table.begin(), table.end(), [](const ProcessRecord &a, const ProcessRecord &b) { return a.pid < b.pid; });
    return table;
}

std::optional<ProcessRecord> readProcessRecord(pid_t pid)
{
    return readStat(pid);
}

QList<ProcessRecord> descendantProcesses(pid_t root, const QList<ProcessRecord> &table)
{
    // Maps a parent's id to positions in the table, which must therefore stay unchanged during the
    // walk.
    QHash<pid_t, QList<int>> children;
    for (int i = 0; i < table.size(); ++i)
        children[table[i].parent].append(i);
    QList<ProcessRecord> result;
    collectDescendants(root, children, table, result, 0);
    return result;
}

QList<pid_t> descendantProcessIds(pid_t root)
{
    QList<pid_t> ids;
    for (const ProcessRecord &record : descendantProcesses(root, readProcessTable()))
        ids.append(record.pid);
    return ids;
}

bool isStillRunning(const ProcessRecord &process)
{
    const std::optional<ProcessRecord> now = readStat(process.pid);
    // Without a readable record, signal 0 delivers nothing and only tests whether the id can be
    // signalled.
    if (!process.identityKnown && !now)
        return ::kill(process.pid, 0) == 0;
    return now && (!process.identityKnown || now->startTime == process.startTime) && now->state != 'Z'
        && now->state != 'X';
}

void signalProcess(const ProcessRecord &process, int signal)
{
    if (!process.identityKnown) {
        ::kill(process.pid, signal);
        return;
    }
    // The record may be a whole interval old by now, so a different start time means the id has
    // passed to another process, which gets no signal.
    const std::optional<ProcessRecord> now = readStat(process.pid);
    if (now && now->startTime == process.startTime)
        ::kill(process.pid, signal);
}

namespace {

bool sameProcess(const ProcessRecord &a, const ProcessRecord &b)
{
    return a.pid == b.pid && a.startTime == b.startTime && a.identityKnown == b.identityKnown;
}

// The root's tree as the table shows it now: descendants leaves first, then the members of its group
// outside the tree, then the root (known by its id alone when the table cannot be read).
QList<ProcessRecord> listTree(pid_t root, bool ownGroup)
{
    const QList<ProcessRecord> table = readProcessTable();
    QList<ProcessRecord> tree = descendantProcesses(root, table);
    std::optional<ProcessRecord> rootRecord;
    for (const ProcessRecord &record : table) {
        if (record.pid == root) {
            // The root is held back even though it may belong to the group, so that it can be
            // appended last.
            rootRecord = record;
        } else if (ownGroup && record.group == root
            && std::none_of(tree.begin(), tree.end(), [&](const ProcessRecord &r) { return sameProcess(r, record); })) {
            tree.append(record);
        }
    }
    if (!rootRecord) {
        rootRecord.emplace();
        rootRecord->pid = root;
        rootRecord->identityKnown = false;
    }
    tree.append(*rootRecord);
    return tree;
}

} // namespace

void stopProcessTree(pid_t root, bool ownGroup, const StopSequence &sequence)
{
    QList<ProcessRecord> reached;
    for (qsizetype round = 0; round < sequence.signalsInTurn.size(); ++round) {
        // The first signal goes out without a wait. A sleep cut short by program exit drops the
        // remaining signals.
        if (round > 0 && !ProcessThreads::shared().sleep(sequence.interval))
            return;
        const QList<ProcessRecord> now = listTree(root, ownGroup);
        // What earlier rounds reached and the tree no longer shows (a daemon whose parent ended) goes
        // before the tree; the root stays last.
        QList<ProcessRecord> targets;
        for (const ProcessRecord &earlier : reached) {
            // If a shell has ended and its child now hangs under another parent, the new listing
            // may miss that child, but the earlier record still leads to it.
            if (std::none_of(now.begin(), now.end(), [&](const ProcessRecord &r) { return sameProcess(r, earlier); }))
                targets.append(earlier);
        }
        targets.append(now);
        // Zombies count as ended, so a root that waits to be collected does not prolong the
        // sequence.
        if (round > 0 && std::none_of(targets.begin(), targets.end(), isStillRunning))
            return;
        const int signal = sequence.signalsInTurn[round];
        for (const ProcessRecord &process : targets)
            signalProcess(process, signal);
        // A negative id addresses the whole process group, which is the root's only when it leads
        // one.
        if (signal == SIGKILL && ownGroup)
            ::kill(-root, SIGKILL);
        // Ended processes stay in the list too; signalProcess passes over those with a known start
        // time.
        reached = targets;
    }
}

} // namespace tessary
