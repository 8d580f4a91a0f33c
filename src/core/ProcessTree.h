#pragma once

#include <QList>

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace tessary {

// One process as the kernel's process table (/proc) shows it. The start time tells a process from a
// later one that reuses its id.
struct ProcessRecord
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';
    quint64 startTime = 0;
    // False for a process known only by its id (the table could not be read).
    bool identityKnown = true;
};

// Every process of the table, in ascending id order; empty when /proc cannot be read.
QList<ProcessRecord> readProcessTable();
// One process's record, when it exists.
std::optional<ProcessRecord> readProcessRecord(pid_t pid);

// All descendants of a process, each listed after all of its own descendants (leaves first).
QList<pid_t> descendantProcessIds(pid_t root);
QList<ProcessRecord> descendantProcesses(pid_t root, const QList<ProcessRecord> &table);

// Whether the very process of the record is still there and has not ended (a zombie has ended; it only
// waits for its parent to collect it).
bool isStillRunning(const ProcessRecord &process);
// Sends the signal only when the id still belongs to the process of the record.
void signalProcess(const ProcessRecord &process, int signal);

// How a tree is stopped: the first signal, then, one interval apart, each further one to whatever of
// the tree still runs.
struct StopSequence
{
    QList<int> signalsInTurn;
    std::chrono::nanoseconds interval;
};

// Stops a child's tree, blocking the calling thread (a thread of ProcessThreads) until the sequence is
// done or nothing of the tree runs any more. Each round signals the root's descendants (leaves first),
// then the members of the root's process group that left the tree (a "(sleep 9 &)" whose parent
// ended), then every process an earlier round reached that still runs, and the root last; a final
// SIGKILL also goes to the whole group at once, which a fork loop cannot outrun. Each round lists the
// tree afresh, so what was started after the first signal is reached too.
//
// `ownGroup`: the root leads its own group and stays uncollected while this runs, so the group's id
// cannot have been taken by anyone else.
void stopProcessTree(pid_t root, bool ownGroup, const StopSequence &sequence);

} // namespace tessary
