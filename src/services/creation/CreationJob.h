#pragma once

#include <memory>
#include <stop_token>

namespace tessary {

// The handle of one job of a creation (its build, its elapsed-time clock): the job watches the stop
// token between its awaits, and whoever holds a copy can cancel it. Copies are the same job; two
// handles are equal only when they refer to the same job.
class CreationJob
{
public:
    // A new job, not cancelled.
    static CreationJob make() { return CreationJob(std::make_shared<std::stop_source>()); }

    void cancel() const { m_source->request_stop(); }
    bool isCancelled() const { return m_source->stop_requested(); }
    std::stop_token stopToken() const { return m_source->get_token(); }

    bool operator==(const CreationJob &other) const { return m_source == other.m_source; }

private:
    explicit CreationJob(std::shared_ptr<std::stop_source> source)
        : m_source(std::move(source))
    { }

    std::shared_ptr<std::stop_source> m_source;
};

} // namespace tessary
