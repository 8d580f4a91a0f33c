#pragma once

#include <QLockFile>
#include <QString>

namespace tessary {

// Tells whether another running copy of the program uses the same data folder: a lock file in the
// data folder, held by the first process that asks for as long as it runs. A lock left behind by a
// process that died counts as free.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &lockFilePath);

    // The lock of this program: "instance.lock" in the data folder.
    static InstanceLock &shared();

    QString lockFilePath() const;

    // True when another live process holds the lock. When the lock is free, this process takes it and
    // keeps it. Waits up to `waitMs` for the other process to let go (a restart overlaps the old run).
    bool isHeldElsewhere(int waitMs = 0);
    bool isHeldHere() const;

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace tessary
