#pragma once

#include "app/window/WorkspaceDestination.h"

#include <QWidget>

class QHBoxLayout;

namespace tessary {

class ContentView;
class Project;

// The trailing cluster of the title bar: the actions of the destination on show and, always last,
// the slot the notifications bell is drawn on. Rebuilt whenever what it depends on changes.
class MainToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit MainToolbar(ContentView &content, QWidget *parent = nullptr);

    void rebuild();
    QWidget *bellSlot() const { return m_bellSlot; }

private:
    QWidget *addButton(const QString &name, const QString &text, const QString &symbol, bool primary, bool enabled,
        std::function<void()> action);
    // The open project's row: the editor split button, its runtime control and Configure project.
    void addProjectToolbar(Project &project);
    void addRuntimeControl(Project &project);

    ContentView &m_content;
    QHBoxLayout *m_row;
    QWidget *m_bellSlot = nullptr;
};

} // namespace tessary
