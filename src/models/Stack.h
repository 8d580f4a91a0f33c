#pragma once

#include "models/GitHubAction.h"
#include "models/Predicate.h"
#include "models/ProjectType.h"
#include "models/Record.h"
#include "models/RecordSchema.h"
#include "models/StackStep.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tessary {

class ModelContext;
class Project;

// A reusable template for new projects: ordered build steps (shell command lines), the GitHub Actions
// workflow files to add, optional .gitignore and .env templates, the minimum PHP and Node versions it
// needs and the runtime it prefers. Built-in stacks are seeded from the catalogue with `isBuiltIn` set
// and a `builtInIdentifier`; the user's own come from the stack editor, which keeps unfinished ones as
// drafts. Projects point to the stack they were made from.
//
// The steps and workflows are not records of their own: each list is one stored JSON array, read and
// written whole. Reading skips (and logs) an element that does not decode instead of losing the list.
class Stack final : public Record
{
    Q_OBJECT

public:
    // What a creator gives; the rest starts at its value at creation.
    struct Definition
    {
        QString name;
        QString stackDescription;
        QString icon;
        std::optional<QString> customIcon;
        ProjectType projectType = ProjectType::laravel;
        QList<StackStep> steps;
        QList<GitHubAction> githubActions;
        bool isBuiltIn = false;
        std::optional<QString> builtInIdentifier;
        std::optional<QString> minimumPHPVersion;
        std::optional<QString> minimumNodeVersion;
        qint64 sortOrder = 0;
        std::optional<QString> gitignoreTemplate;
        std::optional<QString> envTemplate;
    };

    // A new stack, not yet in any store: a new random `id`, `createdAt` and `updatedAt` now, no
    // `runtimeId`, not a draft.
    explicit Stack(const Definition &definition);

    static const RecordSchema &entity();
    const RecordSchema &schema() const override { return entity(); }

    // The store filter that leaves drafts out of every stack list.
    static const Predicate &nonDraftPredicate();

    QString name() const { return m_name; }
    void setName(const QString &value) { set(m_name, value, "name"); }
    QString stackDescription() const { return m_stackDescription; }
    void setStackDescription(const QString &value) { set(m_stackDescription, value, "stackDescription"); }
    QString icon() const { return m_icon; }
    void setIcon(const QString &value) { set(m_icon, value, "icon"); }
    std::optional<QString> customIcon() const { return m_customIcon; }
    void setCustomIcon(const std::optional<QString> &value) { set(m_customIcon, value, "customIcon"); }
    ProjectType projectType() const { return m_projectType; }
    void setProjectType(ProjectType value) { set(m_projectType, value, "projectType"); }

    QList<StackStep> steps() const;
    void setSteps(const QList<StackStep> &steps);
    QList<GitHubAction> githubActions() const;
    void setGithubActions(const QList<GitHubAction> &actions);

    bool isBuiltIn() const { return m_isBuiltIn; }
    void setIsBuiltIn(bool value) { set(m_isBuiltIn, value, "isBuiltIn"); }
    std::optional<QString> builtInIdentifier() const { return m_builtInIdentifier; }
    void setBuiltInIdentifier(const std::optional<QString> &value)
    {
        set(m_builtInIdentifier, value, "builtInIdentifier");
    }
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &value) { set(m_createdAt, value, "createdAt"); }
    QDateTime updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &value) { set(m_updatedAt, value, "updatedAt"); }
    std::optional<QString> minimumPHPVersion() const { return m_minimumPHPVersion; }
    void setMinimumPHPVersion(const std::optional<QString> &value)
    {
        set(m_minimumPHPVersion, value, "minimumPHPVersion");
    }
    std::optional<QString> minimumNodeVersion() const { return m_minimumNodeVersion; }
    void setMinimumNodeVersion(const std::optional<QString> &value)
    {
        set(m_minimumNodeVersion, value, "minimumNodeVersion");
    }
    qint64 sortOrder() const { return m_sortOrder; }
    void setSortOrder(qint64 value) { set(m_sortOrder, value, "sortOrder"); }
    std::optional<QString> runtimeId() const { return m_runtimeId; }
    void setRuntimeId(const std::optional<QString> &value) { set(m_runtimeId, value, "runtimeId"); }
    std::optional<QString> gitignoreTemplate() const { return m_gitignoreTemplate; }
    void setGitignoreTemplate(const std::optional<QString> &value)
    {
        set(m_gitignoreTemplate, value, "gitignoreTemplate");
    }
    std::optional<QString> envTemplate() const { return m_envTemplate; }
    void setEnvTemplate(const std::optional<QString> &value) { set(m_envTemplate, value, "envTemplate"); }
    bool isDraft() const { return m_isDraft; }
    void setIsDraft(bool value) { set(m_isDraft, value, "isDraft"); }

    // The stored JSON bytes of the two lists, as they are in the store.
    QByteArray stepsData() const { return m_steps; }
    QByteArray githubActionsData() const { return m_githubActions; }

    // The tools the steps call ("composer", "npm", "git", …), sorted, each once; every step counts,
    // enabled or not, optional or not.
    QStringList requiredTools() const;

    // For a built-in stack whose name is a catalogue name: a fresh stack built by that catalogue entry,
    // in no store. Null otherwise, and while no catalogue is installed.
    std::unique_ptr<Stack> builtInTemplate() const;

    // Replaces outdated scaffold commands of a built-in stack with its catalogue entry's current ones and
    // drops legacy steps the entry no longer has; true when it changed the stack. Saving is the caller's.
    bool refreshScaffoldCommands();

    // The five outdated scaffold command lines that earlier catalogues stored.
    static const QSet<QString> &legacyScaffoldCommands();
    // Built-in identifiers the catalogue no longer offers; seeding removes their unused stacks.
    static const QSet<QString> &retiredBuiltInIdentifiers();
    // Deletes from the context, without saving, the built-in stacks among `stacks` whose identifier is
    // retired and that no project was made from (by identity); the user's own stacks are never touched.
    // Returns the stacks that remain, in their order: `stacks` itself when nothing was retired.
    static QList<Stack *> removeRetiredBuiltIns(
        const QList<Stack *> &stacks, const QList<Project *> &projects, ModelContext &context);

    // The built-in catalogue's names, in catalogue order, and the index (0–10) of `name` among them, by
    // exact comparison; 11 when it is none of them.
    static const QStringList &builtInCatalogueNames();
    static int builtInCatalogueIndex(const QString &name);

    // Builds the catalogue entry at an index as a fresh stack. The built-in catalogue installs it; tests
    // install their own. Returns the builder it replaces, for the installer to put back. Main thread only.
    using BuiltInBuilder = std::function<std::unique_ptr<Stack>(int catalogueIndex)>;
    static BuiltInBuilder setBuiltInBuilder(BuiltInBuilder builder);

private:
    Stack() = default; // for rows read from the store

    QString m_name;
    QString m_stackDescription;
    QString m_icon;
    std::optional<QString> m_customIcon;
    ProjectType m_projectType = ProjectType::laravel;
    QByteArray m_steps;
    QByteArray m_githubActions;
    bool m_isBuiltIn = false;
    std::optional<QString> m_builtInIdentifier;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    std::optional<QString> m_minimumPHPVersion;
    std::optional<QString> m_minimumNodeVersion;
    qint64 m_sortOrder = 0;
    std::optional<QString> m_runtimeId;
    std::optional<QString> m_gitignoreTemplate;
    std::optional<QString> m_envTemplate;
    bool m_isDraft = false;
};

} // namespace tessary
