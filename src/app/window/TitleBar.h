#pragma once

#include <QWidget>

class QLabel;

namespace tessary {

class ContentView;
class MainToolbar;
class StyledButton;

// The 44-point band across the top of the content: the sidebar toggle, Back and Forward, the title
// of what is shown, and the main toolbar at the trailing end.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 44;

    explicit TitleBar(ContentView &content, QWidget *parent = nullptr);

    void refresh();
    MainToolbar *toolbar() const { return m_toolbar; }
    StyledButton *backButton() const { return m_back; }
    StyledButton *forwardButton() const { return m_forward; }

private:
    ContentView &m_content;
    StyledButton *m_sidebarToggle;
    StyledButton *m_back;
    StyledButton *m_forward;
    QLabel *m_title;
    MainToolbar *m_toolbar;
};

} // namespace tessary
