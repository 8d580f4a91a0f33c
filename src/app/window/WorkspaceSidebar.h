#pragma once

#include "app/window/WorkspaceDestination.h"

#include <QWidget>

namespace tessary {

class ContentView;

// The docked column of destinations at the leading edge, 216 points wide.
class WorkspaceSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 216;

    explicit WorkspaceSidebar(ContentView &content, QWidget *parent = nullptr);

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ContentView &m_content;
};

} // namespace tessary
