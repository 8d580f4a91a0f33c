#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tessary {

class KeepAwake;

// The registry of long work in progress: syncs, backups and restores, builds, bulk actions, a wizard
// holding unsaved input, agent runs. While anything is registered it holds one keep-awake; it knows
// which projects are syncing; and it words the question asked before quitting or closing the main
// window interrupts that work. GUI thread only.
class RunningOperations : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QHash<QUuid, QString> operations READ operations NOTIFY operationsChanged)
    Q_PROPERTY(QSet<QUuid> syncingProjectIds READ syncingProjectIds NOTIFY syncingProjectIdsChanged)

public:
    // `keepAwake` may be null (no keep-awake at all); it must outlive the registry.
    explicit RunningOperations(KeepAwake *keepAwake = nullptr);
    ~RunningOperations() override;

    static RunningOperations &shared();

    // "Tessary is running a sync, backup, build, bulk action or agent run"
    static QString keepAwakeReason();
    // "A new project in the wizard that isn't saved"
    static QString unsavedWizardLabel();

    QHash<QUuid, QString> operations() const;
    QSet<QUuid> syncingProjectIds() const;
    bool isSyncing(const QUuid &projectId) const;

    // Registers work under the caller's identifier (a new one per piece of work), replacing any entry
    // of that identifier. Every registrant ends its entry on every way out.
    void begin(const QUuid &id, const QString &label);
    // Nothing happens to the entries when `id` is not registered.
    void end(const QUuid &id);

    // Work that keeps the computer awake without a label of its own (agent runs).
    void insertKeepAwakeId(const QUuid &id);
    void removeKeepAwakeId(const QUuid &id);

    // A sync in progress for a project, beside its labelled entry.
    void insertSyncingProjectId(const QUuid &projectId);
    void removeSyncingProjectId(const QUuid &projectId);

    // Holds the keep-awake while any work runs and lets it go when none does; one hold at most.
    void updateKeepAwake();
    bool isKeepingAwake() const;

    // How many agent runs have a live task; none are counted until the agent engine tells.
    void setAgentRunCounter(std::function<int()> counter);

    // The labels in plain character order, then "n agent run(s)" when agent runs are live.
    QStringList runningWorkDescriptions() const;

    // What to ask before `title` (already in the user's language: "Quit", "Close the Window")
    // interrupts the work in progress, or nothing when there is none and no extra line either.
    struct InterruptionQuestion
    {
        QString messageText; // "<title> while work is still running?"
        QString informativeText; // bulleted lines, a blank line, what stopping part-way does
        QString keepWorkingButton; // "Keep Working": the first, default button
        QString proceedButton; // the title: the last button, destructive
    };
    std::optional<InterruptionQuestion> interruptionQuestion(const QString &title, const QStringList &extraLines) const;

    // A registration that ends itself: begins under a fresh identifier and ends when it goes, so every
    // way out of the registrant's scope (a return, an exception, a dropped coroutine) ends it.
    class Scope
    {
    public:
        Scope() = default;
        Scope(RunningOperations &registry, const QString &label);
        ~Scope();
        Scope(Scope &&other) noexcept;
        Scope &operator=(Scope &&other) noexcept;
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

        QUuid id() const;
        // Ends the entry now; the scope's end then does nothing.
        void end();

    private:
        RunningOperations *m_registry = nullptr;
        QUuid m_id;
    };

Q_SIGNALS:
    void operationsChanged();
    void syncingProjectIdsChanged();

private:
    KeepAwake *m_keepAwake;
    QHash<QUuid, QString> m_operations;
    QSet<QUuid> m_syncingProjectIds;
    QSet<QUuid> m_keepAwakeIds;
    bool m_holdingActivity = false;
    std::function<int()> m_agentRunCounter;
};

} // namespace tessary
