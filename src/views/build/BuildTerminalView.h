#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tessary {

class BuildSession;
class TerminalView;

// A place in the window for a build session's terminal. The session has one terminal view for its
// whole life, with its shell and scroll-back; each host lends it room, and a newer host for the same
// session takes it over, so minimising and restoring the wizard never loses the shell. The view fills
// the host exactly. A host never starts, ends or focuses the shell.
class BuildTerminalView : public QWidget
{
    Q_OBJECT

public:
    explicit BuildTerminalView(const std::shared_ptr<BuildSession> &session, QWidget *parent = nullptr);
    // Leaves the terminal view alone when a newer host holds it.
    ~BuildTerminalView() override;

    // The session's one terminal view, made on first use and gone with the session.
    static TerminalView *terminalViewFor(BuildSession &session);

    // Takes the terminal view back when another host holds it; does nothing when it is already here.
    void attach();
    bool holdsTerminal() const;
    TerminalView *terminalView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::weak_ptr<BuildSession> m_session;
    QPointer<TerminalView> m_view;
};

} // namespace tessary
