/*
 * Drives a background build from a timer on the GUI thread. Each pass reads the build's state,
 * finalizes and saves a completed project, then redraws the toast, and the timer stops once the
 * build has ended. The build itself stays held until restore() moves it out to the caller. All
 * toasts of a session share one id, so dismissing by that id is enough to clear them.
 */
#include "services/build/ProjectCreationSession.h"

#include "core/SharedInstance.h"
#include "models/ModelContext.h"

#include <QCoreApplication>

#include <algorithm>

namespace tessary {

namespace {

constexpr int monitorInterval = 800; // ms

bool hasEnded(const BuildState &state)
{
    using C = BuildState::Case;
    // Interrupted counts as ended, so the monitor does not wait for such a build to resume;
    // watching it again takes a new startMonitor().
    const C which = state.which();
    return which == C::cancelled || which == C::interrupted || which == C::failed || which == C::completed;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("ProjectCreationSession", text);
}

} // namespace

ProjectCreationSession::ProjectCreationSession(QObject *parent)
    : QObject(parent)
    , m_minimizedAt(QDateTime::currentDateTime())
    , m_toastId(QUuid::createUuid())
{
    m_monitor.setInterval(monitorInterval);
    connect(&m_monitor, &QTimer::timeout, this, &ProjectCreationSession::monitorPass);
}

ProjectCreationSession::~ProjectCreationSession() = default;

ProjectCreationSession &ProjectCreationSession::shared()
{
    return SharedInstance<ProjectCreationSession>::get();
}

void ProjectCreationSession::setMinimizedViewModel(std::shared_ptr<BackgroundBuild> build)
{
    if (m_minimized == build)
        return;
    m_minimized = std::move(build);
    Q_EMIT minimizedViewModelChanged();
}

void ProjectCreationSession::setModelContext(ModelContext *context)
{
    m_context = context;
}

ModelContext *ProjectCreationSession::modelContext() const
{
    return m_context;
}

void ProjectCreationSession::minimize(std::shared_ptr<BackgroundBuild> build, ModelContext *context)
{
    setMinimizedViewModel(std::move(build));
    setMinimizedAt(QDateTime::currentDateTime());
    setModelContext(context);
    // Comes last because the first pass runs inside this call and already uses the build, the
    // start time and the context set above.
    startMonitor();
}

void ProjectCreationSession::startMonitor()
{
    m_monitor.stop();
    if (!m_minimized)
        return;
    // The direct pass spares the user an 800 ms wait for the first toast, and a build that is
    // already completed is finalized at once.
    m_monitor.start();
    monitorPass();
}

void ProjectCreationSession::monitorPass()
{
    if (!m_minimized) {
        m_monitor.stop();
        return;
    }
    // This one reading decides both the finalizing and the stop below, so the pass that finalizes
    // a completed build is also the one that ends the timer.
    const BuildState state = m_minimized->buildState();
    if (state.which() == BuildState::Case::completed && m_context) {
        m_minimized->finalizeProject(*m_context);
        // A failed save leaves the project inserted in the context; a later save stores it.
        (void)m_context->save();
    }
    updateToast();
    if (hasEnded(state))
        m_monitor.stop(); // a finished build stays here, with its toast, until the user takes it back
}

BuildToast::Action ProjectCreationSession::showAction()
{
    return { QUuid::createUuid(), translated("Show"), [this] { Q_EMIT restoreRequested(); } };
}

void ProjectCreationSession::updateToast()
{
    if (!m_toasts || !m_minimized)
        return;
    const BuildState state = m_minimized->buildState();
    const QString name = m_minimized->projectName();
    BuildToast toast;
    toast.id = m_toastId;
    switch (state.which()) {
    // A cancelled build gets no closing message; its progress toast just disappears.
    case BuildState::Case::cancelled:
        m_toasts->dismiss(m_toastId);
        return;
    case BuildState::Case::interrupted:
    case BuildState::Case::failed:
        toast.title = translated("Build needs attention");
        toast.message = name;
        toast.style = BuildToast::Style::error;
        toast.fullMessage = state.errorMessage();
        toast.actions = { showAction() };
        break;
    case BuildState::Case::completed:
        toast.title = name + translated(" is ready");
        toast.message = translated("Added to Projects");
        toast.style = BuildToast::Style::success;
        toast.actions = { showAction() };
        break;
    default: {
        toast.title = translated("Building ") + name;
        toast.message = toast.title;
        toast.style = BuildToast::Style::progress;
        toast.fraction = std::clamp(m_minimized->progress(), 0.0, 1.0);
        const QStringList steps = m_minimized->stepNames();
        // Only a building state has a step to ask for; -1 marks the others. Steps count from 0, so
        // with 5 names, step 4 shows the last one, while 5 or -1 falls back to "Working…".
        const int current = state.which() == BuildState::Case::building ? state.currentStep() : -1;
        toast.fullMessage = current >= 0 && current < steps.size() ? steps.at(current) : translated("Working…");
        toast.startedAt = m_minimizedAt;
        toast.primaryAction = [this] { Q_EMIT restoreRequested(); };
        break;
    }
    }
    m_toasts->show(toast);
}

std::shared_ptr<BackgroundBuild> ProjectCreationSession::restore()
{
    if (!m_minimized)
        return nullptr;
    // Ownership leaves the session before the signal goes out, so a listener that asks for the
    // minimized build finds none, and a second restore() returns null.
    std::shared_ptr<BackgroundBuild> build = std::move(m_minimized);
    m_minimized.reset();
    m_monitor.stop();
    if (m_toasts)
        m_toasts->dismiss(m_toastId);
    Q_EMIT minimizedViewModelChanged();
    return build;
}

} // namespace tessary
