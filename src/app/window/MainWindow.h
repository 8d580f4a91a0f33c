#pragma once

#include <QMainWindow>

namespace tessary {

class ContentView;
class ModelContext;

// The main window: its content and the menu commands. Its object name starts with "main", which is
// how the command router tells it from the About and Acknowledgements windows.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `store` may be null (nothing stored to show).
    explicit MainWindow(ModelContext *store = nullptr, QWidget *parent = nullptr);

    ContentView &content() const { return *m_content; }

    // Until the first-run onboarding screen exists, an absent "hasCompletedOnboarding" counts as
    // complete: there is nothing else the window could show.
    static bool hasCompletedOnboarding();

private:
    ContentView *m_content;
};

} // namespace tessary
