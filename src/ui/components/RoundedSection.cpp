/*
 * Lays out form rows in a card and paints the card's frame from an event filter, because the card
 * is a bare QWidget. Both constructors end in build(), which makes the layouts once; arrange()
 * then refills the card whenever a row is added or the plain state changes. The plain state is a
 * dynamic property found by walking up the parents, so setPlain() also has to rearrange the
 * sections already inside the subtree.
 */
#include "ui/components/RoundedSection.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/tokens/ColorMath.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr const char *plainProperty = "tessaryRoundedSectionPlain";

QColor gray200()
{
    static const QColor color = colorFromHSB(220.0 / 360.0, 0.04, 0.93);
    return color;
}

QColor gray700()
{
    static const QColor color = colorFromHSB(220.0 / 360.0, 0.05, 0.32);
    return color;
}

} // namespace

RoundedSection::RoundedSection(const QString &title, bool divided, std::optional<QColor> borderTint, QWidget *parent)
    : QWidget(parent)
    , m_divided(divided)
    , m_borderTint(borderTint)
{
    QLabel *label = nullptr;
    if (!title.isEmpty()) {
        label = new QLabel(title);
        label->setFont(ComponentStyle::font(13));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ComponentStyle::secondary());
        label->setPalette(palette);
    }
    build(label);
}

RoundedSection::RoundedSection(QWidget *header, bool divided, std::optional<QColor> borderTint, QWidget *parent)
    : QWidget(parent)
    , m_divided(divided)
    , m_borderTint(borderTint)
{
    build(header);
}

// The header is reparented here, so the section owns it whether it was passed in or made from a
// title.
void RoundedSection::build(QWidget *header)
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(6);
    m_header = header;
    if (header) {
        header->setParent(this);
        m_outer->addWidget(header);
    }
    m_card = new QWidget(this);
    m_card->installEventFilter(this);
    m_cardLayout = new QVBoxLayout(m_card);
    m_outer->addWidget(m_card);
    m_appliedPlain = isPlain();
    arrange();
}

void RoundedSection::addRow(QWidget *row, const QString &id)
{
    row->setParent(m_card);
    // A row without an id gets a fresh UUID, so it shares its identity with no other row.
    m_rows.append({ id.isEmpty() ? QUuid::createUuid().toString() : id, row });
    arrange();
}

void RoundedSection::setPlain(QWidget *subtree, bool plain)
{
    subtree->setProperty(plainProperty, plain);
    // findChildren() leaves out the subtree's own root, hence the separate check below.
    for (RoundedSection *section : subtree->findChildren<RoundedSection *>())
        section->arrange();
    if (auto *self = qobject_cast<RoundedSection *>(subtree))
        self->arrange();
}

bool RoundedSection::isPlain() const
{
    // The nearest marked widget decides, starting with the section itself: false on an inner
    // widget beats true further out.
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        const QVariant value = widget->property(plainProperty);
        if (value.isValid())
            return value.toBool();
    }
    return false;
}

QColor RoundedSection::borderColor() const
{
    if (m_borderTint)
        return *m_borderTint;
    return ComponentStyle::scheme() == ColorScheme::dark ? gray700() : gray200();
}

QColor RoundedSection::fillColor() const
{
    return ComponentStyle::scheme() == ColorScheme::dark ? QColor(255, 255, 255, 10) : QColor(Qt::white);
}

void RoundedSection::arrange()
{
    const bool plain = isPlain();
    m_appliedPlain = plain;
    // 12 points is also the side inset of the card's rows, so header and rows line up.
    if (m_header)
        m_header->setContentsMargins(plain ? 0 : 12, 0, plain ? 0 : 12, 0);
    // Deleting a layout item leaves its widget alive, so the rows remain children of the card and
    // can be added again. The old dividers are deleted separately.
    while (QLayoutItem *item = m_cardLayout->takeAt(0))
        delete item;
    qDeleteAll(m_dividers);
    m_dividers.clear();
    if (!m_divided) {
        m_cardLayout->setSpacing(16);
        m_cardLayout->setContentsMargins(plain ? QMargins() : QMargins(12, 12, 12, 12));
        for (const auto &[id, row] : std::as_const(m_rows))
            m_cardLayout->addWidget(row);
    } else {
        m_cardLayout->setSpacing(4);
        m_cardLayout->setContentsMargins(plain ? QMargins() : QMargins(12, 4, 12, 4));
        const QString lastId = m_rows.isEmpty() ? QString() : m_rows.last().first;
        for (const auto &[id, row] : std::as_const(m_rows)) {
            // Each row stands 8 points from its dividers.
            m_cardLayout->addSpacing(8);
            m_cardLayout->addWidget(row);
            m_cardLayout->addSpacing(8);
            // With ids a, b, b only the first row gets a divider, since both b rows match the last
            // id.
            if (id != lastId) {
                auto *line = new Divider(m_card);
                m_cardLayout->addWidget(line);
                m_dividers.append(line);
            }
        }
        // With no rows the card keeps its vertical insets only.
        if (m_rows.isEmpty() && !plain)
            m_cardLayout->addSpacing(0);
    }
    m_card->update();
}

bool RoundedSection::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && isPlain() != m_appliedPlain)
        arrange();
    return QWidget::event(event);
}

bool RoundedSection::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the card's own paint event, and the rows, being child widgets, paint
    // on top of the frame.
    if (watched == m_card && event->type() == QEvent::Paint && !isPlain()) {
        QPainter painter(m_card);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(m_card->rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColor());
        painter.drawRoundedRect(box, 10, 10);
        painter.setPen(QPen(borderColor(), 1));
        painter.setBrush(Qt::NoBrush);
        // The 1-point pen is centred on its path, so moving the path in by 0.5 keeps the whole
        // stroke inside the card; the radius shrinks by the same 0.5.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
