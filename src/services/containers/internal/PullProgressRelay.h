#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace tessary {

// Carries an image pull's progress lines from the pipe threads to the GUI thread, at most once per
// interval: the GUI thread sees the newest line and the lines since the last delivery, however fast the
// engine writes. The relay lives on the GUI thread; its poster may be called from any thread and may
// outlive it (lines posted after finish() are dropped).
class PullProgressRelay : public QObject
{
    Q_OBJECT

public:
    // The lines of one delivery beyond this many are counted, not kept.
    static constexpr qsizetype keptLines = 100;

    struct Delivery
    {
        QString newest;
        QStringList lines;
        qsizetype leftOut = 0;
    };
    using Deliver = std::function<void(const Delivery &delivery)>;

    PullProgressRelay(Deliver deliver, std::chrono::milliseconds interval, QObject *parent = nullptr);
    ~PullProgressRelay() override;

    // What the pipe threads call with each line.
    std::function<void(const QString &line)> poster() const;
    // Delivers what is still waiting, at once, and nothing after. GUI thread.
    void finish();

private:
    struct State;
    static void post(const std::shared_ptr<State> &state, const QString &line);
    void flush();

    Deliver m_deliver;
    QTimer m_timer;
    std::shared_ptr<State> m_state;
};

} // namespace tessary
