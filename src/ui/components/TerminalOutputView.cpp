/*
 * Draws a dark box with a title header above a TerminalOutputList child and hands incoming lines
 * on to that list. The list stores and scrolls the lines; its lineCountChanged signal comes back
 * here to repaint the header, announce a new size hint and place the children again. Painting has
 * two layers: chrome() keeps the parts that do not depend on the line count in a cached pixmap,
 * and paintEvent() draws the count over it. setExpanded() shows or hides the list, and sizeHint()
 * follows that state. Layout, painting and the size hint share headerHeight(), so they agree on
 * where the list begins.
 */
#include "ui/components/TerminalOutputView.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/TerminalOutputColors.h"
#include "ui/components/TerminalOutputList.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/Theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessary {

namespace {

constexpr int headerHorizontalInset = 12;
constexpr int headerVerticalInset = 8;
constexpr int headerSpacing = 8;

// The header's chevron: drawn in the dark scheme's secondary level, a 16 by 16 click square.
class ToggleButton : public QAbstractButton
{
public:
    explicit ToggleButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        // Tab reaches the button, but a click does not take the keyboard focus away from where it
        // was.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::ArrowCursor);
        FocusRing::Spec spec = FocusRing::standard(4);
        spec.padding = -2;
        new FocusRing(this, spec);
    }

    QSize sizeHint() const override { return { 16, 16 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Checked stands for expanded, hence the upward chevron. The 10-pixel symbol is centred in
        // the 16-pixel square: (16 - 10) / 2 = 3.
        SymbolImage::paint(painter, QRectF(3, 3, 10, 10),
            isChecked() ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
            ComponentStyle::secondary(ColorScheme::dark));
    }
};

} // namespace

TerminalOutputView::TerminalOutputView(
    const QString &title, qreal maxHeight, bool isCollapsible, bool showTimestamps, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_isCollapsible(isCollapsible)
    , m_list(new TerminalOutputList(this))
{
    m_list->setShowTimestamps(showTimestamps);
    m_list->setMaximumListHeight(qRound(maxHeight));
    // With a fixed vertical policy a layout gives the box exactly its hinted height, so the
    // updateGeometry() calls below are what let it grow and shrink.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_list, &TerminalOutputList::lineCountChanged, this, [this] {
        // Only the header shows the count, so only that strip needs repainting here. The list
        // looks after its own area.
        update(0, 0, width(), headerHeight());
        updateGeometry();
        placeChildren();
    });
    if (isCollapsible) {
        m_toggle = new ToggleButton(this);
        m_toggle->setCheckable(true);
        m_toggle->setChecked(true);
        m_toggle->setAccessibleName(tr("Output"));
        // A click has already flipped the checked state when this runs; setExpanded() then sets it
        // again from m_isExpanded through refreshToggle(), which keeps the two in step.
        connect(m_toggle, &QAbstractButton::clicked, this, [this] { setExpanded(!m_isExpanded); });
        refreshToggle();
    }
    placeChildren();
}

void TerminalOutputView::setLines(const QList<TerminalOutputLine> &lines)
{
    m_list->setLines(lines);
}

void TerminalOutputView::appendLines(const QList<TerminalOutputLine> &lines)
{
    m_list->appendLines(lines);
}

void TerminalOutputView::setExpanded(bool expanded)
{
    if (m_isExpanded == expanded)
        return;
    m_isExpanded = expanded;
    // Hiding the list does not touch its lines: lines set or appended while collapsed still reach
    // it, and the header goes on counting them.
    m_list->setVisible(expanded);
    refreshToggle();
    updateGeometry();
    placeChildren();
    update();
}

QString TerminalOutputView::lineCountText(qsizetype count)
{
    // The empty string tells paintEvent() to draw no count at all.
    if (count <= 0)
        return {};
    return count == 1 ? tr("%1 line").arg(count) : tr("%1 lines").arg(count);
}

QString TerminalOutputView::headerCountText() const
{
    return lineCountText(m_list->lineCount());
}

int TerminalOutputView::headerHeight() const
{
    const int text = QFontMetrics(ComponentStyle::font(11, QFont::Medium)).height();
    // The content is at least as tall as the 16-pixel toggle. A text height of 14 gives 2 * 8 + 16
    // = 32, one of 20 gives 36.
    return 2 * headerVerticalInset + qMax(16, text);
}

QSize TerminalOutputView::sizeHint() const
{
    // The list sits one pixel above the bottom border.
    const int list = m_isExpanded ? m_list->sizeHint().height() + 1 : 0;
    // The extra pixel for the list matches the one placeChildren() takes off, so at the hinted
    // height the list gets exactly the height it asked for.
    return { 360, headerHeight() + list };
}

void TerminalOutputView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, chrome());
    const QString count = headerCountText();
    if (count.isEmpty())
        return;
    // The count ends at this edge and its left side follows from its measured width. In a box 360
    // wide with a toggle the edge is 360 - 12 - (16 + 8) = 324.
    qreal right = width() - headerHorizontalInset;
    if (m_toggle)
        right -= m_toggle->width() + headerSpacing;
    const QFont countFont = ComponentStyle::font(10);
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
    painter.setFont(countFont);
    painter.setPen(ComponentStyle::tertiary(ColorScheme::dark));
    painter.drawText(
        QRectF(right - countWidth, 0, countWidth, headerHeight()), Qt::AlignVCenter | Qt::AlignLeft, count);
}

QPixmap TerminalOutputView::chrome() const
{
    const QColor border = ComponentStyle::withAlpha(Theme::separator(), 0.5);
    const qreal ratio = devicePixelRatioF();
    // The key lists the inputs that make the cached picture stale; a new input to the drawing
    // below has to be added here too. The title comes last because each arg() call also replaces
    // markers in text already inserted, so a title containing "%1" would be altered by a later
    // call.
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6")
                            .arg(width())
                            .arg(height())
                            .arg(m_isExpanded)
                            .arg(border.name(QColor::HexArgb))
                            .arg(ratio)
                            .arg(m_title);
    if (key == m_chromeKey && !m_chrome.isNull())
        return m_chrome;
    m_chromeKey = key;
    // The pixmap is sized in device pixels: 360 by 32 at a ratio of 1.5 becomes 540 by 48. Setting
    // the ratio on it lets the code below keep drawing in widget coordinates.
    m_chrome = QPixmap((QSizeF(size()) * ratio).toSize());
    m_chrome.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and the corners outside the rounded outline are not
    // painted below, so they must be cleared first.
    m_chrome.fill(Qt::transparent);

    QPainter painter(&m_chrome);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath outline;
    outline.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(outline, TerminalOutputColors::background());

    // The header strip follows the box's rounded top (and its bottom too while collapsed).
    const int header = headerHeight();
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(0, 0, width(), header), TerminalOutputColors::headerBackground());
    painter.restore();

    const QColor secondary = ComponentStyle::secondary(ColorScheme::dark);
    qreal x = headerHorizontalInset;
    SymbolImage::paint(painter, QRectF(x, (header - 12) / 2.0, 12, 12), QStringLiteral("terminal"), secondary);
    x += 12 + headerSpacing;
    // Room for the count is kept whether or not there is one yet, so the title never moves.
    qreal right = width() - headerHorizontalInset
        - QFontMetricsF(ComponentStyle::font(10)).horizontalAdvance(QStringLiteral("000000 lines"));
    if (m_toggle)
        right -= m_toggle->width() + headerSpacing;
    const QFont titleFont = ComponentStyle::font(11, QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(secondary);
    // In a very narrow box the right edge can fall left of x, so both the rectangle and the
    // eliding width are held at zero or more.
    painter.drawText(QRectF(x, 0, qMax<qreal>(0, right - x), header), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, qMax(0, int(right - x))));

    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen is centred on its path, so moving in by half a pixel puts the stroke on the
    // outermost pixels. The radius shrinks by the same half to stay parallel to the box's outline.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    return m_chrome;
}

void TerminalOutputView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void TerminalOutputView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Repainting is enough: chrome() compares the separator colour through its key and redraws the
    // pixmap if that has changed.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void TerminalOutputView::placeChildren()
{
    const int header = headerHeight();
    if (m_toggle)
        m_toggle->setGeometry(width() - headerHorizontalInset - 16, (header - 16) / 2, 16, 16);
    // One pixel in from the sides and the bottom, so the border stays visible around the list.
    const QRect listRect(1, header, qMax(0, width() - 2), qMax(0, height() - header - 1));
    m_list->setGeometry(listRect);
    // The list's square corners stay off the box's rounded bottom corners and their border.
    QPainterPath rounded;
    // The path is in the list's own coordinates, where the box's corner lies at (-1, -header). The
    // box's upper corners fall above the list, so only the lower ones cut into it.
    rounded.addRoundedRect(QRectF(-1, -header, width(), height()), cornerRadius, cornerRadius);
    m_list->setMask(QRegion(rounded.toFillPolygon().toPolygon()).intersected(QRect(QPoint(), listRect.size())));
}

void TerminalOutputView::refreshToggle()
{
    if (!m_toggle)
        return;
    // setChecked() does not emit clicked, so this cannot lead back into setExpanded().
    m_toggle->setChecked(m_isExpanded);
    m_toggle->setToolTip(m_isExpanded ? tr("Collapse output") : tr("Expand output"));
    m_toggle->setAccessibleDescription(m_isExpanded ? tr("Expanded") : tr("Collapsed"));
    m_toggle->update();
}

} // namespace tessary
