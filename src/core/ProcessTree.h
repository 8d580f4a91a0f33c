#pragma once

#include <QList>

#include <optional>
#include <sys/types.h>

namespace tessary {

// One process as the kernel's process table (/proc) shows it. The start time tells a process from a
// later one that reuses its id.
struct ProcessRecord
{
    pid_t pid = 0;
    pid_t parent = 0;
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
QList<pid_t> descendantProcessIDs(pid_t root);
QList<ProcessRecord> descendantProcesses(pid_t root, const QList<ProcessRecord> &table);

// Whether the very process of the record is still there and has not ended (a zombie has ended; it only
// waits for its parent to collect it).
bool isStillRunning(const ProcessRecord &process);
// Sends the signal only when the id still belongs to the process of the record.
void signalProcess(const ProcessRecord &process, int signal);

} // namespace tessary
