#pragma once

#include "services/build/BackgroundBuild.h"
#include "services/build/BuildToastPresenter.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace tessary {

class ModelContext;

// Holds the one project build the user sent to the background while no creation sheet shows it: watches
// it every 0.8 seconds, mirrors its progress in one toast, adds the project to the store when the build
// completes, and hands the build back when the creation sheet opens again. Nothing of it is stored; a
// build in the background lives as long as the process. GUI thread only.
class ProjectCreationSession : public QObject
{
    Q_OBJECT

public:
    // The application-wide request the toast's actions make; the main window answers it by opening the
    // creation sheet, which calls restore().
    static inline const QString restoreProjectCreation = QStringLiteral("restoreProjectCreation");

    explicit ProjectCreationSession(QObject *parent = nullptr);
    ~ProjectCreationSession() override;
    static ProjectCreationSession &shared();

    // The interface's toast service; until one is set nothing is shown.
    void setToastPresenter(BuildToastPresenter *presenter) { m_toasts = presenter; }

    // What the wizard's Run in Background sets, before it calls startMonitor() and closes the sheet.
    void setMinimizedViewModel(std::shared_ptr<BackgroundBuild> build);
    void setMinimizedAt(const QDateTime &time) { m_minimizedAt = time; }
    void setModelContext(ModelContext *context);
    // All three and startMonitor() in one.
    void minimize(std::shared_ptr<BackgroundBuild> build, ModelContext *context);

    // A first pass at once, then one every 0.8 seconds until the build has ended.
    void startMonitor();
    // The build in the background, taken out of the session (its monitor stopped, its toast dismissed);
    // nothing, changing nothing, when there is none.
    std::shared_ptr<BackgroundBuild> restore();

    const std::shared_ptr<BackgroundBuild> &minimizedViewModel() const { return m_minimized; }
    QDateTime minimizedAt() const { return m_minimizedAt; }
    ModelContext *modelContext() const;
    QUuid toastId() const { return m_toastId; }
    bool isMonitoring() const { return m_monitor.isActive(); }

Q_SIGNALS:
    // The "restoreProjectCreation" request, from the toast.
    void restoreRequested();
    void minimizedViewModelChanged();

private:
    void monitorPass();
    void updateToast();
    BuildToast::Action showAction();

    std::shared_ptr<BackgroundBuild> m_minimized;
    QDateTime m_minimizedAt;
    QPointer<ModelContext> m_context;
    const QUuid m_toastId;
    BuildToastPresenter *m_toasts = nullptr;
    QTimer m_monitor;
};

} // namespace tessary
