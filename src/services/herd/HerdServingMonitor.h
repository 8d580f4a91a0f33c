#pragma once

#include "models/ToastData.h"
#include "models/ValetHost.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tessary {

class HerdServices;
class Project;

// Whether the Valet-style host the projects depend on is serving: something accepts connections on
// 127.0.0.1 port 80. The status loop calls check() on every pass; the monitor has no timer of its own
// and never restarts a host by itself. startHost() starts the host's services (or its application)
// on request, waits for it to serve and reports the outcome in a toast. GUI thread.
class HerdServingMonitor : public QObject
{
    Q_OBJECT

public:
    // What the monitor asks of the machine; the defaults are the real ones.
    struct Environment
    {
        // The host is installed (ValetHostFiles::isInstalled).
        std::function<bool(const ValetHost &)> isInstalled;
        // The host's application is running.
        std::function<bool(const ValetHost &)> isApplicationRunning;
        // One probe of the web server (a two-second TCP attempt on 127.0.0.1 port 80).
        std::function<QCoro::Task<bool>()> probe;
        // The pause after each failed probe of a start.
        std::function<QCoro::Task<void>()> pause;
        // Shows a toast; without one the outcome goes to the log.
        ShowToast showToast;
    };

    static constexpr int startProbes = 10;

    static HerdServingMonitor &shared();

    // Fields of `environment` left empty take the real behaviour.
    explicit HerdServingMonitor(HerdServices &hosts, Environment environment = {}, QObject *parent = nullptr);

    // None: no installed host is used by any project, or nothing was probed yet; true: the last probe
    // connected; false: it did not, or a start gave up.
    std::optional<bool> isServing() const { return m_isServing; }
    // The host being watched (Laravel Herd until a check picks one).
    const ValetHost &host() const { return m_host; }
    bool isStarting() const { return m_isStarting; }
    // The user dismissed the not-serving notice; cleared whenever a probe finds the host serving.
    bool isAcknowledged() const { return m_isAcknowledged; }

    void setIsServing(std::optional<bool> serving);
    void setHost(const ValetHost &host);
    void setIsAcknowledged(bool acknowledged);

    // Picks the installed host with the most projects (Laravel Herd on a tie) and probes it once,
    // unless a start is under way. No installed host, or one without projects: isServing becomes none.
    QCoro::Task<void> check(QList<Project *> projects);
    // Starts the watched host's services when its application runs, else opens the application; then
    // probes up to ten times, a pause after each failure. Does nothing while a start is under way.
    QCoro::Task<void> startHost();

    // Whether a running process is the host's application (its executable on this computer).
    static bool applicationRunning(const ValetHost &host);

Q_SIGNALS:
    void isServingChanged();
    void hostChanged();
    void isStartingChanged();
    void isAcknowledgedChanged();

private:
    void setIsStarting(bool starting);
    void show(const ToastData &toast, std::optional<bool> autoDismiss);

    HerdServices &m_hosts;
    Environment m_environment;
    std::optional<bool> m_isServing;
    ValetHost m_host;
    bool m_isStarting = false;
    bool m_isAcknowledged = false;
};

} // namespace tessary
