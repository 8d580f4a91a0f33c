#pragma once

#include "app/terminal/TerminalTab.h"

#include <QWidget>

namespace tessary {

class TerminalView;

// Places one tab's terminal view into the panel and gives it the program's terminal font and theme
// colours. It never owns the view: the view and its shell belong to TerminalSessionStore, so a host can
// come and go with every rebuild of the panel without touching the shell.
class TerminalEmulatorView : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalEmulatorView(const TerminalTab &tab, QWidget *parent = nullptr);
    // Hands the terminal view back to the store (unparented) instead of destroying it.
    ~TerminalEmulatorView() override;

    const TerminalTab &tab() const { return m_tab; }
    TerminalView *terminalView() const;
    void setTab(const TerminalTab &tab) { m_tab = tab; }

    // Monospaced 13-point font; the theme's field colour as background (the platform's control
    // background with the Default theme); label-coloured text; an accent caret.
    static void applyTerminalAppearance(TerminalView &view);
    // The background the panel and its exited bar share with the terminal.
    static QColor terminalBackground();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void dismantle();

    TerminalTab m_tab;
};

} // namespace tessary
