#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tessary::test {

// Runs a coroutine to completion on the test's own event loop and returns its value.
template <typename T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void> &&task)
{
    QCoro::waitFor(std::move(task));
}

// Spins the event loop until the condition holds or the time runs out; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Processes pending events (queued signals, posted main-thread tasks) for a short while.
void processEvents(int ms = 0);

// The folder holding the fake tools that stand in for programs this machine cannot have.
QString fakesDir();

// Writes a file (creating its folders) and returns its path.
QString writeFile(const QString &path, const QByteArray &contents);

} // namespace tessary::test
