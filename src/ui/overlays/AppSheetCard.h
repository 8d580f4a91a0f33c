#pragma once

#include "ui/overlays/AppSheetPresenter.h"

#include <QPointer>
#include <QWidget>

namespace tessary {

class MotionDriver;
class WindowDragSurface;

// One sheet over the window: a dimmed backdrop over the whole window, a drag surface there (a press on
// the dimmed area moves the window, it never closes the sheet), and the card itself, centred, with
// the sheet's content. It fades in once it has been drawn hidden, and out while its entry dismisses.
class AppSheetCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int windowMargin = 94;
    static constexpr int minimumWidth = 420;
    static constexpr int maximumWidth = 640;

    AppSheetCard(const AppSheetPresenter::Entry &entry, QWidget *parent);

    const AppSheetPresenter::Entry &entry() const { return m_entry; }
    // A new record for the same id: the content is built again when the presentation is a new one.
    void setEntry(const AppSheetPresenter::Entry &entry);

    bool isShownAsVisible() const;
    // The panel's rectangle in the card (the whole window area).
    QRect panelRect() const;
    QWidget *content() const { return m_content; }
    WindowDragSurface *dragSurface() const { return m_dragSurface; }
    int maxHeight() const;
    // The fade now, 0 (hidden) to 1.
    double visibility() const;

    // The panel's width for content of `contentWidth` in a window `windowWidth` wide.
    static int panelWidth(bool sizesToContent, int contentWidth, int windowWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void build();
    void placePanel();
    void applyVisibility();

    AppSheetPresenter::Entry m_entry;
    QWidget *m_panel;
    QPointer<QWidget> m_content;
    QWidget *m_body = nullptr;
    WindowDragSurface *m_dragSurface;
    MotionDriver *m_fade;
    bool m_appeared = false;
};

} // namespace tessary
