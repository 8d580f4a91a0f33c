/*
 * Paints a fading highlight behind a row by watching the row's events. The highlight is a sibling
 * of the row, not its child, so that it can lie beneath it and reach past its sides; follow()
 * therefore keeps its parent, position and stacking in step with the row. Enter and Leave set the
 * hover state, which together with the enabled flag picks the fade's target.
 */
#include "ui/components/RowHover.h"

#include "ui/components/ComponentStyle.h"
#include "ui/tokens/MotionDriver.h"
#include "ui/tokens/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace tessary {

namespace {

class Highlight : public QWidget
{
public:
    explicit Highlight(QWidget *parent)
        : QWidget(parent)
        , m_fade(new MotionDriver(this))
    {
        // The part reaching past the row must not catch clicks or hover meant for what lies there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_fade, &MotionDriver::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setShown(bool shown) { m_fade->animateTo(shown ? 1 : 0, MotionCurve::easeOut(0.15)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_fade->value() <= 0.001)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(std::clamp(m_fade->value(), 0.0, 1.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::hoverFill(ComponentStyle::scheme()));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    MotionDriver *m_fade;
};

} // namespace

RowHover::RowHover(QWidget *row, qreal verticalPadding, qreal horizontalBleed, bool isEnabled)
    : QObject(row)
    , m_row(row)
    , m_bleed(horizontalBleed)
    , m_enabled(isEnabled)
{
    QMargins margins = row->contentsMargins();
    // The padding adds to the margins the row already has: 2 with a padding of 4 becomes 6.
    margins.setTop(margins.top() + qRound(verticalPadding));
    margins.setBottom(margins.bottom() + qRound(verticalPadding));
    row->setContentsMargins(margins);
    row->setAttribute(Qt::WA_Hover);
    row->installEventFilter(this);
    follow();
}

RowHover::~RowHover()
{
    // The highlight belongs to the row's parent and would outlive this object. The QPointer is
    // null if that parent deleted it first.
    delete m_highlight;
}

void RowHover::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (auto *highlight = static_cast<Highlight *>(m_highlight.data()))
        highlight->setShown(showsHighlight());
}

void RowHover::follow()
{
    if (!m_row || !m_row->parentWidget())
        return;
    // stackUnder() works only between siblings, so a row moved to another parent needs a new
    // highlight there.
    if (!m_highlight || m_highlight->parentWidget() != m_row->parentWidget()) {
        delete m_highlight;
        m_highlight = new Highlight(m_row->parentWidget());
        m_highlight->show();
    }
    // A row at x 20, 200 wide, with a bleed of 8 gives a highlight at x 12, 216 wide.
    m_highlight->setGeometry(m_row->geometry().adjusted(-qRound(m_bleed), 0, qRound(m_bleed), 0));
    m_highlight->stackUnder(m_row);
}

bool RowHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            m_hovering = event->type() == QEvent::Enter;
            follow();
            if (auto *highlight = static_cast<Highlight *>(m_highlight.data()))
                highlight->setShown(showsHighlight());
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
        case QEvent::Show:
            follow();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
