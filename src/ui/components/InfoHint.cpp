/*
 * Shows an explanation panel on demand. Clicks on the glyph go through setPresented, which either
 * closes the open panel or builds a new one from the content factory, sizes it, places it and
 * shows it. The panel deletes itself on closing and m_panel, a QPointer, then turns null, so a
 * close by the platform needs no bookkeeping here.
 */
#include "ui/components/InfoHint.h"

#include "ui/components/ComponentStyle.h"
#include "ui/styles/InlineIconButton.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The floating panel: a rounded surface in the menu colours, closed by the platform's popup rules.
class HintPanel : public QWidget
{
public:
    // The layout makes the content a child of the panel, and the panel is a child of the owner, so
    // neither outlives the hint.
    HintPanel(QWidget *content, QWidget *owner)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::border(), 1));
        painter.setBrush(Theme::controlBackground());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

InfoHint::InfoHint(std::function<QWidget *()> content, QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_glyph(new InlineIconButton(QStringLiteral("info.circle"), 4, this))
{
    m_glyph->setSymbol(QStringLiteral("info.circle"), 10);
    m_glyph->setChipPadding(2);
    m_glyph->setAccessibleName(tr("More info"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_glyph);
    m_glyph->setMinimumSize(16, 16);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_glyph, &QAbstractButton::clicked, this, [this] { setPresented(!isPresented()); });
}

InfoHint *InfoHint::button(const QString &text, int maxWidth, QWidget *parent)
{
    return new InfoHint(
        [text, maxWidth] {
            auto *label = new QLabel(text);
            label->setWordWrap(true);
            label->setFont(ComponentStyle::font(12));
            // The side margins of 6 each come on top, so a maxWidth of 240 makes a label 252 wide
            // with 240 left for the text.
            label->setFixedWidth(maxWidth + 12);
            label->setContentsMargins(6, 4, 6, 4);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        },
        parent);
}

void InfoHint::setPresented(bool presented)
{
    if (presented == isPresented())
        return;
    if (!presented) {
        m_panel->close();
        return;
    }
    m_panel = new HintPanel(m_content(), this);
    // The position below depends on the panel's height, so it is sized before it is placed.
    m_panel->adjustSize();
    // Above the glyph with the leading edges aligned, kept on the screen.
    QPoint topLeft = m_glyph->mapToGlobal(QPoint(0, 0)) - QPoint(0, m_panel->height() + 8);
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // std::clamp requires an upper bound no lower than the lower one; std::max ensures that
        // when the panel is wider than the screen.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - m_panel->width())));
        // With the glyph at y 50 and a panel 100 tall, the top would be -58. On a screen starting
        // at 0, a glyph 16 tall then puts the panel below it, at 74.
        if (topLeft.y() < area.top())
            topLeft.setY(m_glyph->mapToGlobal(QPoint(0, m_glyph->height() + 8)).y());
    }
    m_panel->move(topLeft);
    m_panel->show();
}

} // namespace tessary
