#pragma once

#include <functional>
#include <mutex>
#include <sys/types.h>
#include <unordered_set>

namespace tessary {

// Keeps this program's children from staying zombies. From its first use this program is a child
// subreaper: a process that outlives the child that started it (what a build step left running, a
// double-forking daemon) becomes this program's child instead of init's, so it stays findable, and
// the reaper collects it once it ends.
//
// Children started through ChildProcess are collected by their own run; the reaper leaves them, and
// the children of this program's own process group (QProcess's, for example), to whoever started
// them. It wakes on SIGCHLD and, a moment later (so a run can collect its own child first), collects
// every other ended child.
class OrphanReaper
{
public:
    static OrphanReaper &shared();

    // Runs `start`, which starts a child and returns its id (or -1), while no sweep can look: the new
    // child is known as one of ours before the reaper could see it.
    pid_t startChild(const std::function<pid_t()> &start);
    // Collects an ended child started through ChildProcess, then what ended in its process group
    // (processes it left behind that have ended since).
    void collect(pid_t pid);
    // Gives up a child started through ChildProcess that nobody waits for (a launched application):
    // from now on the reaper collects it like an orphan once it ends.
    void release(pid_t pid);
    // Collects every ended child that is not ours to leave: what a sweep does.
    void sweep();

private:
    OrphanReaper();
    void watch();

    std::mutex m_lock;
    std::unordered_set<pid_t> m_started;
    int m_wakeFd = -1;
};

} // namespace tessary
