/*
 * Builds one caption-and-value row, choosing once in the constructor between a link, a path chip
 * and a selectable label. The pointers to parts not built stay null, and so do their accessors.
 * Hover and enabled changes both end in refreshCopy, which sets the copy button's state, while a
 * click on the link goes through linkUrl to the replaceable opener.
 */
#include "ui/components/DetailRow.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/CopyButton.h"
#include "ui/components/PathHoverChip.h"
#include "ui/styles/TextLink.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

// Adds no behaviour; as a nested type it can be declared in the header without including the Qt
// effect class.
class DetailRow::Fade : public QGraphicsOpacityEffect
{
public:
    using QGraphicsOpacityEffect::QGraphicsOpacityEffect;
};

DetailRow::DetailRow(const QString &label, const QString &value, bool monospace, bool isLink, bool isPath,
    bool copyable, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto *caption = new QLabel(label, this);
    caption->setFont(ComponentStyle::font(12));
    caption->setFixedWidth(100);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, ComponentStyle::secondary());
    caption->setPalette(captionPalette);
    row->addWidget(caption);
    const QFont valueFont = monospace ? ComponentStyle::monospaceFont(12) : ComponentStyle::font(12);
    if (isLink) {
        m_link = new TextLink(value, this);
        m_link->setTitleFont(valueFont);
        m_link->setTruncationMode(Qt::ElideMiddle);
        connect(m_link, &QAbstractButton::clicked, this, &DetailRow::openLink);
        row->addWidget(m_link, 1, Qt::AlignLeft);
    } else if (isPath) {
        m_chip = new PathHoverChip(value, tr("No path"), true, true, false, {}, this);
        row->addWidget(m_chip, 1, Qt::AlignLeft);
    } else {
        m_text = new QLabel(value, this);
        // Without this QLabel would guess the format and could render markup found in the value.
        m_text->setTextFormat(Qt::PlainText);
        m_text->setFont(valueFont);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(m_text, 1);
    }
    // A row flagged as both link and path was built as a link, so it still gets the button.
    if (copyable && (isLink || !isPath)) {
        m_copy = new CopyButton(value, false, this);
        m_fade = new Fade(m_copy);
        // Fading instead of hiding keeps the button's place in the layout, so the value does not
        // shift on hover. The button takes ownership of the effect.
        m_copy->setGraphicsEffect(m_fade);
        row->addWidget(m_copy);
    } else {
        row->addStretch(0);
    }
    refreshCopy();
}

std::optional<QUrl> DetailRow::linkUrl(const QString &value)
{
    const QString text = value.startsWith(QLatin1String("http://")) || value.startsWith(QLatin1String("https://"))
        ? value
        : QStringLiteral("https://") + value;
    const QUrl url(text, QUrl::StrictMode);
    // Only web addresses are opened, whatever else a value might name.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    return url;
}

void DetailRow::openLink()
{
    if (const auto url = linkUrl(m_value); url && m_opener)
        m_opener(*url);
}

void DetailRow::setLinkOpener(std::function<void(const QUrl &)> opener)
{
    m_opener = std::move(opener);
}

void DetailRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    refreshCopy();
}

void DetailRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    refreshCopy();
}

void DetailRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt also sends this event when a parent is disabled or enabled, so the button follows the
    // whole sheet.
    if (event->type() == QEvent::EnabledChange)
        refreshCopy();
}

// Disables the button as well as fading it, so while invisible it takes neither clicks nor
// keyboard focus.
void DetailRow::refreshCopy()
{
    // The button and its effect are created together, so this one check covers both.
    if (!m_copy)
        return;
    // The row only narrows the button's enabled state; a disabled row keeps it disabled.
    m_copy->setEnabled(m_hovering && isEnabled());
    m_fade->setOpacity(m_hovering ? 1.0 : 0.0);
}

} // namespace tessary
