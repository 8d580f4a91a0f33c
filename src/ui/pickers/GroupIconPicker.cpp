/*
 * Shows icons in a searchable, scrolling grid grouped by category and reports the chosen one by
 * name. Each change of the search text is normalized and filtered, and a whole new body with new
 * cells goes into the scroll area. The cell and title lists describe that body alone: rebuild()
 * empties them and section() fills them. The choice is kept as a name apart from the cells, so it
 * survives a search that hides its icon.
 */
#include "ui/pickers/GroupIconPicker.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/EmptyState.h"
#include "ui/components/FlowLayout.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/pickers/IconPickerCell.h"
#include "ui/styles/LargePaddedTextFieldStyle.h"
#include "ui/tokens/ColorMath.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

namespace {

// A category's header: its symbol and title on a faint capsule.
class HeaderPill : public QWidget
{
public:
    HeaderPill(QString symbol, QString title, QWidget *parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_title(std::move(title))
    {
        setFont(ComponentStyle::font(10));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(m_title);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // From left to right: margin 8, symbol, gap 7, title, margin 8. paintEvent() uses the same
        // numbers.
        return QSize(8 + IconRegistry::sideForFontSize(10) + 7 + metrics.horizontalAdvance(m_title) + 8,
            5 + std::max(metrics.height(), IconRegistry::sideForFontSize(10)) + 5);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark ? QColor::fromRgbF(1, 1, 1, 0.06f) : QColor::fromRgbF(0, 0, 0, 0.04f));
        // A radius of half the height makes the ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The neutral greys of hue 220°: 0.72 and 0.56 brightness.
        const QColor ink = dark ? colorFromHSB(220.0 / 360, 0.03, 0.72) : colorFromHSB(220.0 / 360, 0.03, 0.56);
        const qreal side = IconRegistry::sideForFontSize(10);
        SymbolImage::paint(painter, QRectF(8, (height() - side) / 2, side, side), m_symbol, ink);
        painter.setPen(ink);
        painter.setFont(font());
        // The 23 is 8 + 7 + 8 from sizeHint(). A symbol of 12 and a title of 40 make a width of
        // 75, and 75 - 12 - 23 gives the title its 40 back.
        painter.drawText(
            QRectF(8 + side + 7, 0, width() - side - 23, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    QString m_symbol;
    QString m_title;
};

// The empty state on a rounded outline, so the blank grid reads as a result rather than a gap.
class OutlinedEmptyState : public QWidget
{
public:
    explicit OutlinedEmptyState(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        // Keeps the content off the 1 wide outline; the 2 added to the minimum height below stands
        // for the top and bottom margin.
        layout->setContentsMargins(1, 1, 1, 1);
        // The texts are looked up under GroupIconPicker, since this local class has no Q_OBJECT
        // and so no translation context of its own.
        auto *empty = new EmptyState(QStringLiteral("magnifyingglass"), GroupIconPicker::tr("No icons found"),
            GroupIconPicker::tr("Try another name."));
        layout->addWidget(empty);
        // Its ideal height, never squeezed by the grid's column.
        setMinimumHeight(empty->sizeHint().expandedTo(empty->minimumSizeHint()).height() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ComponentStyle::withAlpha(ComponentStyle::primary(), 0.16), 1));
        painter.setBrush(Qt::NoBrush);
        // Pulled in by half the pen's width, so the outline is not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
};

} // namespace

GroupIconPicker::GroupIconPicker(const QString &selectedIcon, bool includeStatusDot, QWidget *parent)
    : QWidget(parent)
    , m_selectedIcon(selectedIcon)
    , m_includeStatusDot(includeStatusDot)
    , m_search(new QLineEdit(this))
    , m_scroll(new ScrollViewWithThinIndicator(Qt::Vertical, true, false, 10, 10, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_search->setPlaceholderText(tr("Search icons..."));
    LargePaddedTextFieldStyle::apply(m_search);
    layout->addWidget(m_search);
    // A fixed height keeps the picker the same size however many icons a search leaves.
    m_scroll->setFixedHeight(240);
    // The grid lies on the menu's own surface.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // rebuild() reads the text from the field itself, so the same method also serves the first
    // build below.
    connect(m_search, &QLineEdit::textChanged, this, &GroupIconPicker::rebuild);
    rebuild();
}

// Lowers the case and trims spaces and tabs at the ends, leaving inner ones: "  Arrow Up" followed
// by a tab becomes "arrow up". A text of blanks alone becomes empty, which shows the full grid.
QString GroupIconPicker::normalizedQuery(const QString &searchText)
{
    QString query = searchText.toLower();
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isBlank(query.at(start)))
        ++start;
    // Stops at start, so a text of blanks alone cannot push end below it.
    while (end > start && isBlank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

bool GroupIconPicker::showsDefaultOption(const QString &query, bool includeStatusDot)
{
    if (!includeStatusDot)
        return false;
    // This comparison minds the case, so the query must come from normalizedQuery(). "def" and
    // "dot" match, while "dots" does not.
    return query.isEmpty() || QStringLiteral("dot default").contains(query);
}

QList<GroupIconPicker::Section> GroupIconPicker::filteredCategories(const QString &query)
{
    QList<Section> sections;
    for (const IconCategory category : IconCategories::allCases()) {
        const QList<IconItem> &icons = IconCategories::icons(category);
        if (query.isEmpty()) {
            // Empty categories are left out here and below, so an empty result means that there is
            // no icon to show.
            if (!icons.isEmpty())
                sections.append({ category, icons });
            continue;
        }
        // A match on the category's title lets all its icons through, whatever their own names
        // are.
        const bool titleMatches = IconCategories::title(category).contains(query, Qt::CaseInsensitive);
        QList<IconItem> passing;
        for (const IconItem &icon : icons) {
            if (titleMatches || icon.searchName().contains(query, Qt::CaseInsensitive))
                passing.append(icon);
        }
        if (!passing.isEmpty())
            sections.append({ category, passing });
    }
    return sections;
}

void GroupIconPicker::setSelectedIcon(const QString &name)
{
    const bool changed = name != m_selectedIcon;
    // Stored apart from the cells, because cells built by a later search read it to mark
    // themselves.
    m_selectedIcon = name;
    // Compares names, so an icon present in two sections is marked in both, and a name without a
    // cell clears all marks.
    for (IconPickerCell *cell : std::as_const(m_cells))
        cell->setSelected(cell->item().name == name);
    // Choosing the chosen icon again still reports it, as a write of the same name.
    Q_UNUSED(changed)
    Q_EMIT selectedIconChanged(name);
}

// Also records its cells and title in the member lists, so it may run only while rebuild() is
// filling a new body. The box is returned without a parent, and the caller must put it in a layout
// that takes it over.
QWidget *GroupIconPicker::section(const QString &symbol, const QString &title, const QList<IconItem> &items)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new HeaderPill(symbol, title, box), 0, Qt::AlignLeft);
    auto *grid = new QWidget(box);
    auto *flow = new FlowLayout(6, grid);
    for (const IconItem &item : items) {
        auto *cell = new IconPickerCell(item, item.name == m_selectedIcon, grid);
        // The name is copied into the handler, since the items belong to a list that can be gone
        // once the grid is built.
        connect(cell, &QAbstractButton::clicked, this, [this, name = item.name] { setSelectedIcon(name); });
        flow->addWidget(cell);
        m_cells.append(cell);
    }
    column->addWidget(grid);
    m_sectionTitles.append(title);
    return box;
}

void GroupIconPicker::rebuild()
{
    // Both lists are emptied before section() appends to them; otherwise setSelectedIcon() would
    // go on reaching cells of the previous body.
    m_cells.clear();
    m_sectionTitles.clear();
    const QString query = normalizedQuery(m_search->text());
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(16);
    const bool showsDefault = showsDefaultOption(query, m_includeStatusDot);
    if (showsDefault)
        column->addWidget(
            section(QStringLiteral("circle.fill"), tr("Default"), { IconItem::named(IconItem::statusDot) }));
    const QList<Section> sections = filteredCategories(query);
    // The default section is not part of the filtered categories, so both must be missing. A
    // search for "dot" that fits no category still shows the default when it is included.
    m_showsEmptyState = sections.isEmpty() && !showsDefault;
    if (m_showsEmptyState) {
        column->addWidget(new OutlinedEmptyState(body));
    } else {
        for (const Section &s : sections)
            column->addWidget(section(IconCategories::symbolName(s.first), IconCategories::title(s.first), s.second));
    }
    // Takes up the spare height, so a few short sections stay at the top instead of spreading out.
    column->addStretch(1);
    // Handed over only now, when the body has its layout and all its sections.
    m_scroll->setWidget(body);
    // The scroll area fills its content with the window colour; the menu's surface shows instead.
    body->setAutoFillBackground(false);
    m_body = body;
}

} // namespace tessary
