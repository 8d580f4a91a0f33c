#pragma once

#include <QPointer>
#include <QWidget>

namespace tessary {

// The surface every menu is drawn in: the content inside a rounded, bordered, shadowed surface, with
// a transparent margin around it for the shadows. The panel sits above the window of the view that
// opened it: as a child widget raised over that window's content when the visible surface fits
// inside the window, else as a frameless popup window of its own. A click in the margin lands in
// the panel and does nothing.
class MenuPanel : public QWidget
{
    Q_OBJECT

public:
    enum class Chrome {
        // Context menus: 32-point margin, one shadow set for both schemes.
        popupMenu,
        // Floating menus and pickers: 40-point margin, stronger shadows in the dark scheme.
        floatingMenu,
    };

    MenuPanel(QWidget *content, Chrome chrome, QWidget *parent = nullptr);
    ~MenuPanel() override;

    static int shadowPadding(Chrome chrome) { return chrome == Chrome::popupMenu ? 32 : 40; }
    static constexpr qreal cornerRadius = 10;

    Chrome chrome() const { return m_chrome; }
    int shadowPadding() const { return shadowPadding(m_chrome); }
    QWidget *content() const { return m_content; }
    // The panel's size for its content, margin included.
    QSize fittingSize() const;

    // Shows the panel at a rectangle in global coordinates (margin included) over the window of `over`.
    void present(const QRect &globalPanelRect, QWidget *over);
    // Moves or resizes a presented panel.
    void setGlobalPanelRect(const QRect &globalPanelRect);
    QRect globalPanelRect() const;
    QRect globalSurfaceRect() const;
    bool isOverlay() const { return m_isOverlay; }

    // A menu opened from inside this one (a submenu, a row's detail card).
    void setParentPanel(MenuPanel *parentPanel) { m_parentPanel = parentPanel; }
    MenuPanel *parentPanel() const { return m_parentPanel; }

    // Whether a press at a global point belongs to this menu or to a menu opened from it.
    bool ownsPoint(const QPoint &globalPoint) const;
    // The menu panel a widget lies in, if any.
    static MenuPanel *containing(const QObject *object);

    void setSurfaceOpacity(double opacity);
    double surfaceOpacity() const { return m_opacity; }

    // Hides and deletes the panel; a second call does nothing.
    void closePanel();
    bool isClosed() const { return m_closed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_content;
    Chrome m_chrome;
    QPointer<MenuPanel> m_parentPanel;
    bool m_isOverlay = false;
    bool m_closed = false;
    double m_opacity = 1;
};

} // namespace tessary
