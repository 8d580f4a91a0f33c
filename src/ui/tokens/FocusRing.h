#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <optional>

class QPainter;
class QWidget;

namespace tessary {

class FocusRingOverlay;

// The keyboard-focus ring of a custom control: a one-pixel line just inside the control's outline and
// a translucent band just outside it, in the accent colour. It shows while the control has focus and
// is enabled, and either rings are visible (the user works with the keyboard, FocusVisibilityService)
// or the control asks for it on every focus (text entry). Drawn by an overlay above the control, so
// the band may lie outside the control's own rectangle. While focused and enabled the control is
// registered with the service, so Return presses it as Space would.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    struct Spec
    {
        // Absent means 6.
        std::optional<qreal> cornerRadius;
        bool isCapsule = false;
        // The transparent colour stands for the accent.
        QColor color = Qt::transparent;
        qreal lineWidth = 1;
        // Inset from the control's outline; negative puts the ring outside.
        qreal padding = 0;
        bool showsOnPointerFocus = false;
        qreal bandWidth = 2;
        double bandOpacity = 0.3;
    };

    // The standard ring of a control with the given corner radius.
    static Spec standard(qreal cornerRadius);

    FocusRing(QWidget *control, const Spec &spec);
    ~FocusRing() override;

    const Spec &spec() const { return m_spec; }
    void setSpec(const Spec &spec);
    QUuid controlId() const { return m_controlId; }

    // The outline the ring follows, in the control's coordinates; by default the whole control.
    void setOutline(const QRectF &outline);
    QRectF outline() const;
    // A press scale the ring shares with the control (1 when the ring keeps its size).
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }

    bool isShown() const;

    // How far outside the control's rectangle the ring reaches.
    qreal reach() const;

    // Paints the ring for an outline; the colour is already resolved.
    static void paint(QPainter &painter, const QRectF &outline, const Spec &spec, const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyRegistration();
    void unregister();
    void refresh();
    bool isFocused() const;

    QPointer<QWidget> m_control;
    Spec m_spec;
    QUuid m_controlId;
    std::optional<QRectF> m_outline;
    qreal m_scale = 1;
    QPointer<FocusRingOverlay> m_overlay;
};

} // namespace tessary
