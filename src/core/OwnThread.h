#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace tessary {

// Runs a blocking job (a wait for a child, a read to end of file) on a thread of its own and hands its
// result back as a future a coroutine can await. Unlike the shared thread pool, a job that blocks for
// hours never keeps other work waiting.
template<typename Job>
auto runOnOwnThread(Job job) -> QFuture<std::invoke_result_t<Job &>>
{
    using T = std::invoke_result_t<Job &>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    std::thread([promise, job = std::move(job)]() mutable {
        if constexpr (std::is_void_v<T>) {
            job();
        } else {
            promise->addResult(job());
        }
        promise->finish();
    }).detach();
    return future;
}

} // namespace tessary
