/*
 * Keeps labelled operations and bare keep-awake identifiers, and derives a single keep-awake hold
 * from both: a change to either ends in a recomputation that acts only when work starts from
 * nothing or runs out. Syncing projects are tracked separately and have no effect on the hold. The
 * labels also feed the question asked before an interruption, together with an agent run count
 * fetched at that moment. Scope ties one labelled entry to the lifetime of an object.
 */
#include "services/lifecycle/RunningOperations.h"

#include "core/SharedInstance.h"
#include "services/lifecycle/KeepAwake.h"

#include <algorithm>
#include <utility>

namespace tessary {

RunningOperations::RunningOperations(KeepAwake *keepAwake)
    : m_keepAwake(keepAwake)
{ }

RunningOperations::~RunningOperations()
{
    // The keep-awake object outlives the registry, so a hold left over from unfinished work would
    // otherwise stay in force.
    if (m_holdingActivity && m_keepAwake)
        m_keepAwake->end();
}

RunningOperations &RunningOperations::shared()
{
    return SharedInstance<RunningOperations>::get();
}

QString RunningOperations::keepAwakeReason()
{
    return QStringLiteral("Tessary is running a sync, backup, build, bulk action or agent run");
}

QString RunningOperations::unsavedWizardLabel()
{
    return QStringLiteral("A new project in the wizard that isn't saved");
}

QHash<QUuid, QString> RunningOperations::operations() const
{
    return m_operations;
}

QSet<QUuid> RunningOperations::syncingProjectIds() const
{
    return m_syncingProjectIds;
}

bool RunningOperations::isSyncing(const QUuid &projectId) const
{
    return m_syncingProjectIds.contains(projectId);
}

void RunningOperations::begin(const QUuid &id, const QString &label)
{
    const auto existing = m_operations.constFind(id);
    // Compared before the insert, which overwrites the old label and may invalidate the iterator.
    // Registering the same label again stays silent.
    const bool changed = existing == m_operations.cend() || *existing != label;
    m_operations.insert(id, label);
    if (changed)
        Q_EMIT operationsChanged();
    updateKeepAwake();
}

void RunningOperations::end(const QUuid &id)
{
    if (m_operations.remove(id) > 0)
        Q_EMIT operationsChanged();
    updateKeepAwake();
}

void RunningOperations::insertKeepAwakeId(const QUuid &id)
{
    m_keepAwakeIds.insert(id);
    updateKeepAwake();
}

void RunningOperations::removeKeepAwakeId(const QUuid &id)
{
    m_keepAwakeIds.remove(id);
    updateKeepAwake();
}

void RunningOperations::insertSyncingProjectId(const QUuid &projectId)
{
    if (m_syncingProjectIds.contains(projectId))
        return;
    m_syncingProjectIds.insert(projectId);
    Q_EMIT syncingProjectIdsChanged();
}

void RunningOperations::removeSyncingProjectId(const QUuid &projectId)
{
    if (m_syncingProjectIds.remove(projectId))
        Q_EMIT syncingProjectIdsChanged();
}

void RunningOperations::updateKeepAwake()
{
    const bool working = !m_operations.isEmpty() || !m_keepAwakeIds.isEmpty();
    // Acts on transitions only. With A and B begun in turn, A takes the hold and B finds the flag
    // set; ending A changes nothing because B remains, and ending B releases it. The flag follows
    // the work even when there is no keep-awake object.
    if (working && !m_holdingActivity) {
        m_holdingActivity = true;
        if (m_keepAwake)
            m_keepAwake->begin(keepAwakeReason());
    } else if (!working && m_holdingActivity) {
        m_holdingActivity = false;
        if (m_keepAwake)
            m_keepAwake->end();
    }
}

bool RunningOperations::isKeepingAwake() const
{
    return m_holdingActivity;
}

void RunningOperations::setAgentRunCounter(std::function<int()> counter)
{
    m_agentRunCounter = std::move(counter);
}

QStringList RunningOperations::runningWorkDescriptions() const
{
    QStringList lines = m_operations.values();
    // Plain character order, not the user's collation, so the list reads the same everywhere.
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    // Calling an empty std::function throws, so an unset counter is read as zero runs.
    const int agentRuns = m_agentRunCounter ? m_agentRunCounter() : 0;
    if (agentRuns > 0)
        lines.append(QStringLiteral("%1 agent run(s)").arg(agentRuns));
    return lines;
}

std::optional<RunningOperations::InterruptionQuestion> RunningOperations::interruptionQuestion(
    const QString &title, const QStringList &extraLines) const
{
    QStringList lines = runningWorkDescriptions() + extraLines;
    // Extra lines alone are enough to raise the question, even with no registered work.
    if (lines.isEmpty())
        return std::nullopt;
    for (QString &line : lines)
        line.prepend(QStringLiteral("• "));
    InterruptionQuestion question;
    question.messageText = QStringLiteral("%1 while work is still running?").arg(title);
    question.informativeText = lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
        + QStringLiteral("It stops part-way, which can leave a database or a project folder half done.");
    question.keepWorkingButton = QStringLiteral("Keep Working");
    question.proceedButton = title;
    return question;
}

RunningOperations::Scope::Scope(RunningOperations &registry, const QString &label)
    : m_registry(&registry)
    , m_id(QUuid::createUuid())
{
    // Only a pointer is kept, so the registry must still exist when the scope ends.
    m_registry->begin(m_id, label);
}

RunningOperations::Scope::~Scope()
{
    end();
}

// The source loses its registry pointer, so its destructor ends nothing and the entry has exactly
// one owner. The identifier is copied, and the source still reports it.
RunningOperations::Scope::Scope(Scope &&other) noexcept
    : m_registry(std::exchange(other.m_registry, nullptr))
    , m_id(other.m_id)
{ }

RunningOperations::Scope &RunningOperations::Scope::operator=(Scope &&other) noexcept
{
    if (this != &other) {
        // The entry held so far must end before its identifier is overwritten, or nothing could
        // end it later. The self-assignment test keeps a scope from ending its own entry here.
        end();
        m_registry = std::exchange(other.m_registry, nullptr);
        m_id = other.m_id;
    }
    return *this;
}

QUuid RunningOperations::Scope::id() const
{
    return m_id;
}

void RunningOperations::Scope::end()
{
    // The pointer is cleared before the call, so a second end, or the destructor after an explicit
    // end, finds null and does nothing.
    if (RunningOperations *registry = std::exchange(m_registry, nullptr))
        registry->end(m_id);
}

} // namespace tessary
