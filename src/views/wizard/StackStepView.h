#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tessary {

class ModelContext;
class ProjectCreationViewModel;
class Stack;
class WizardRadioRow;

// The stack step: a searchable list of the store's stacks grouped into Popular and All Stacks, a
// star that keeps a stack in Popular, and the blank project with its type.
class StackStepView : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(StackStepView)

public:
    static constexpr const char *favoritesKey = "favoriteStackIDs";

    StackStepView(ProjectCreationViewModel &viewModel, ModelContext *context, QWidget *parent = nullptr);

    static QString favoriteKey(const Stack &stack);
    QList<Stack *> searchResults() const;
    QList<Stack *> popularStacks() const;
    QList<Stack *> otherStacks() const;

    void selectStack(Stack *stack);
    void selectBlank();
    void toggleFavorite(Stack *stack);
    bool isStackSelected(const Stack *stack) const;
    void selectDefaultStack();

    QLineEdit *searchField() const { return m_search; }
    // The section titles shown now, in order ("Popular", "All Stacks", "Stacks").
    QStringList sectionTitles() const;
    QList<WizardRadioRow *> stackRows() const;
    WizardRadioRow *blankRow() const { return m_blank; }
    QWidget *projectTypeRow() const { return m_typeRow; }

private:
    void reloadStacks();
    void rebuildLists();
    void refreshSelection();
    bool matches(const Stack &stack) const;

    ProjectCreationViewModel &m_viewModel;
    ModelContext *m_context;
    QList<Stack *> m_stacks;
    QSet<QString> m_favorites;
    QLineEdit *m_search;
    QWidget *m_lists;
    QVBoxLayout *m_listsLayout;
    WizardRadioRow *m_blank;
    QWidget *m_typeRow;
};

} // namespace tessary
