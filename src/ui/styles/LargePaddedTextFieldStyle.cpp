/*
 * Restyles an existing line edit in place and animates a separate underline widget laid over its
 * bottom row. The style object filters the field's events: focus changes drive m_focus, whose
 * value changes repaint the underline, and the underline asks back for underlineColor as it
 * paints. Style and underline are both children of the field, which therefore owns them.
 */
#include "ui/styles/LargePaddedTextFieldStyle.h"

#include "ui/tokens/ColorMath.h"
#include "ui/tokens/Motion.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace tessary {

namespace {

// The 1-pixel rule along the field's bottom edge.
class Underline : public QWidget
{
public:
    Underline(LargePaddedTextFieldStyle &style, QWidget *parent)
        : QWidget(parent)
        , m_style(style)
    {
        // The rule covers the field's last pixel row, so clicks there must pass through to the
        // field.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_style.underlineColor());
    }

private:
    LargePaddedTextFieldStyle &m_style;
};

} // namespace

LargePaddedTextFieldStyle *LargePaddedTextFieldStyle::apply(QLineEdit *field)
{
    return new LargePaddedTextFieldStyle(field);
}

// A field that already has focus starts with its driver at 1, since no FocusIn event will come to
// raise it.
LargePaddedTextFieldStyle::LargePaddedTextFieldStyle(QLineEdit *field)
    : QObject(field)
    , m_field(field)
    , m_underline(new Underline(*this, field))
    , m_focus(new MotionDriver(this, field->hasFocus() ? 1 : 0))
{
    // No bezel and no background: the field is text on whatever lies behind it.
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    field->setTextMargins(0, 10, 0, 10);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->installEventFilter(this);
    connect(m_focus, &MotionDriver::valueChanged, m_underline, qOverload<>(&QWidget::update));
    placeUnderline();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_underline->show();
}

QColor LargePaddedTextFieldStyle::underlineColor() const
{
    // The scheme is read at each call, so a repaint after a theme change picks up the new resting
    // colour.
    const QColor rest = Theme::effectiveColorScheme() == ColorScheme::dark ? Theme::neutral600() : Theme::neutral300();
    return mixColor(rest, Theme::accent(), m_focus->value());
}

void LargePaddedTextFieldStyle::placeUnderline()
{
    // The underline is in no layout, so it is placed by hand here and after each resize: in a
    // field 40 high it sits at y 39.
    m_underline->setGeometry(0, m_field->height() - 1, m_field->width(), 1);
    m_underline->raise();
}

bool LargePaddedTextFieldStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_focus->animateTo(1, Motion::hover());
            break;
        case QEvent::FocusOut:
            m_focus->animateTo(0, Motion::hover());
            break;
        case QEvent::Resize:
            placeUnderline();
            break;
        default:
            break;
        }
    }
    // Events are only observed; returning true would keep focus and resize handling from the field
    // itself.
    return false;
}

} // namespace tessary
