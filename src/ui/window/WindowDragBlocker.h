#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

// Marks a widget as a region where a press must never move the window: while the pointer is inside
// it, the window's drag surfaces do nothing (unless a sheet keeps the window movable). Each blocker
// counts at most once for its window, and gives its count back when the pointer leaves, when it is
// hidden and when it moves to another window.
//   WindowDragBlocker::install(toolbarButton);
class WindowDragBlocker : public QObject
{
    Q_OBJECT

public:
    static WindowDragBlocker *install(QWidget *region);

    bool isInside() const { return m_isInside; }
    // Checks the pointer against the region again (after layout or scrolling moved it).
    void resynchronise();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowDragBlocker(QWidget *region);
    void setInside(bool inside);

    QPointer<QWidget> m_region;
    // The window this blocker's count is held in.
    QPointer<QWidget> m_countedWindow;
    bool m_isInside = false;
};

} // namespace tessary
