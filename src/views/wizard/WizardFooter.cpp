/*
 * Builds the bottom bar of the wizard and routes clicks and the Return key to the callbacks it is
 * given. The primary button comes in two forms, chosen by icon name: one that paints its symbol
 * after the title, and the plain styled button. Keyboard presses go through the primary button's
 * own click, so mouse and keys share one path to onPrimary.
 */
#include "views/wizard/WizardFooter.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "views/wizard/WizardStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVariant>

namespace tessary {

namespace {

// A styled button whose symbol stands after its title ("Continue ›"): the base draws the fill and
// border with an empty label, the title and symbol are drawn here as one centred group.
class TrailingSymbolButton : public StyledButton
{
public:
    TrailingSymbolButton(
        const QString &title, const QString &symbol, const SecondaryButtonStyle &style, QWidget *parent)
        : StyledButton(title, style, parent)
        , m_title(title)
        , m_trailingSymbol(symbol)
    { }

    // Adds room for what paintEvent draws beside the title: 6 for the gap and 11 for the symbol,
    // so 17 more than the base width.
    QSize sizeHint() const override
    {
        const QSize base = StyledButton::sizeHint();
        return { base.width() + int(spacing + symbolSide), base.height() };
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The label is emptied while the base paints so the title is not drawn twice, then put
        // back so text() still returns it.
        setText(QString());
        StyledButton::paintEvent(event);
        setText(m_title);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = displayedLook().foreground.value_or(palette().color(QPalette::ButtonText));
        painter.setFont(font());
        const qreal textWidth = painter.fontMetrics().horizontalAdvance(m_title);
        const qreal group = textWidth + spacing + symbolSide;
        const QRectF box = shapeRect();
        // Centres title, gap and symbol as one block. With a centre at 100 and a title 63 wide,
        // the block is 63 + 6 + 11 = 80, so the title starts at 60 and the symbol at 129.
        const qreal left = box.center().x() - group / 2;
        painter.setPen(color);
        painter.drawText(
            QRectF(left, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
        SymbolImage::paint(painter,
            QRectF(left + textWidth + spacing, box.center().y() - symbolSide / 2, symbolSide, symbolSide),
            m_trailingSymbol, color);
    }

private:
    static constexpr qreal spacing = 6;
    static constexpr qreal symbolSide = 11;
    QString m_title;
    QString m_trailingSymbol;
};

} // namespace

// Both callbacks are called without a check, so onPrimary must hold a function, and so must onBack
// when backTitle is set. Without backTitle there is no Back button and backButton() returns null.
WizardFooter::WizardFooter(const QString &stepLabel, const std::optional<QString> &backTitle,
    const QString &primaryTitle, const QString &primaryIcon, bool primaryEnabled, std::function<void()> onBack,
    std::function<void()> onPrimary, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    m_stepLabel = WizardStyle::label(stepLabel, 12, ComponentStyle::secondary(), false, this);
    layout->addWidget(m_stepLabel);
    layout->addStretch(1);
    if (backTitle) {
        m_back = new StyledButton(*backTitle, SecondaryButtonStyle(true, false, false), this);
        m_back->setObjectName(QStringLiteral("wizardBack"));
        // In a dialog, an auto-default button becomes the default while it has focus; turning this
        // off leaves that role to the primary button.
        m_back->setAutoDefault(false);
        connect(m_back, &QAbstractButton::clicked, this, [onBack] { onBack(); });
        layout->addWidget(m_back);
    }
    const SecondaryButtonStyle primaryStyle(true, false, true);
    // Only these two icon names have an effect; any other gives a button with its title alone.
    if (primaryIcon == QLatin1String("chevron.right")) {
        m_primary = new TrailingSymbolButton(primaryTitle, primaryIcon, primaryStyle, this);
    } else {
        m_primary = new StyledButton(primaryTitle, primaryStyle, this);
        if (primaryIcon == QLatin1String("bolt.fill"))
            m_primary->setSymbol(primaryIcon, 11);
    }
    m_primary->setObjectName(QStringLiteral("wizardPrimary"));
    m_primary->setDefault(true);
    m_primary->setEnabled(primaryEnabled);
    connect(m_primary, &QAbstractButton::clicked, this, [onPrimary] { onPrimary(); });
    layout->addWidget(m_primary);
    // Return presses the primary button wherever focus is in the window, unless a field that uses
    // Return itself has it.
    for (const auto key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // With no focus widget the press goes ahead. The property is read at each press, so a
            // field may set or clear it at any time.
            const QWidget *focus = window()->focusWidget();
            if (focus && focus->property(ignoresReturnProperty).toBool())
                return;
            // Checked at each press, because the button can be enabled or disabled after
            // construction.
            if (m_primary->isEnabled() && m_primary->isVisible())
                m_primary->click();
        });
    }
}

} // namespace tessary
