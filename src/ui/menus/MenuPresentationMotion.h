#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

namespace tessary {

class MenuAnimationState;
class MenuPanel;
class MotionDriver;

// The appear and leave motion of a menu surface: it fades in over 0.18 s when asked to animate (else
// it is fully shown from the first frame), and when its state starts closing it fades out over
// 0.12 s and then runs the state's completion once. Widgets cannot be scaled, so the 96 % / 98 %
// growth of the surface is given as scale() for painting and the panel itself only fades.
class MenuPresentationMotion : public QObject
{
    Q_OBJECT

public:
    MenuPresentationMotion(MenuPanel *panel, QPointF anchor, bool animatesIn, MenuAnimationState *state);

    bool isAppeared() const { return m_isAppeared; }
    bool isLeaving() const { return m_isLeaving; }
    QPointF anchor() const { return m_anchor; }
    bool animatesIn() const { return m_animatesIn; }
    // The opacity shown now (part way through a change while one runs).
    double opacity() const;

    static qreal scale(bool isAppeared, bool isLeaving, bool reduceMotion);
    static double targetOpacity(bool isAppeared) { return isAppeared ? 1.0 : 0.0; }

private:
    void appear();
    void leave();
    void apply(double value);

    QPointer<MenuPanel> m_panel;
    QPointF m_anchor;
    bool m_animatesIn;
    QPointer<MenuAnimationState> m_state;
    MotionDriver *m_driver;
    bool m_isAppeared;
    bool m_isLeaving = false;
};

} // namespace tessary
