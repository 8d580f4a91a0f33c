/*
 * Builds the rows of a picker's menu and keeps their highlight and detail cards in line with the
 * menu's focused index. That index lives in the menu: hovering a row writes it there, and the
 * menu's signal leads back to focusChanged(), which marks the row, switches cards and scrolls. A
 * new query throws the rows away and builds new ones, so row pointers and indexes hold only until
 * the next rebuild. The filtered options, rows and cards are parallel lists under one index. A
 * click reports the option's id, which does not depend on the filter.
 */
#include "ui/pickers/FloatingMenuPickerContent.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/StatGraphFlyout.h"
#include "ui/tokens/FocusRing.h"
#include "ui/tokens/FocusVisibilityService.h"
#include "ui/tokens/Theme.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace tessary {

namespace {

bool dark()
{
    return ComponentStyle::scheme() == ColorScheme::dark;
}

// One option: icon, title, a tick when chosen; highlighted while it has the menu's focus.
class OptionRow : public QAbstractButton
{
public:
    OptionRow(const PickerOption &option, bool selected, std::function<void()> onEnter, QWidget *parent)
        : QAbstractButton(parent)
        , m_option(option)
        , m_selected(selected)
        , m_onEnter(std::move(onEnter))
    {
        setText(option.title);
        setAccessibleName(option.title);
        // Rows take no keyboard focus of their own; the highlight comes from the menu's index
        // through setFocusedRow().
        setFocusPolicy(Qt::NoFocus);
        setFont(ComponentStyle::font(13));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (option.iconView) {
            m_iconView = option.iconView(12);
            m_iconView->setParent(this);
            m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The view paints itself, so the row fades it with an effect instead of a paler
            // colour. The view takes ownership of the effect.
            auto *faded = new QGraphicsOpacityEffect(m_iconView);
            faded->setOpacity(0.7);
            m_iconView->setGraphicsEffect(faded);
        }
    }

    void setFocusedRow(bool focused)
    {
        // focusChanged() calls this on all rows for each move, and the test limits repainting to
        // the rows that changed.
        if (m_focused == focused)
            return;
        m_focused = focused;
        update();
    }
    bool isFocusedRow() const { return m_focused; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The 20 is the margin of 10 on each side used in paintEvent(). An advance of 50.3 becomes
        // 51 + 1 = 52, and painting is left with the same 52 once margins, icon slot, gap and tick
        // are taken off.
        int width = 20 + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
        if (hasIcon())
            width += 16 + 8;
        // Room for the tick on every row, so rows keep their width whichever is chosen.
        width += 8 + IconRegistry::sideForFontSize(12);
        return QSize(width, 10 + std::max(metrics.height(), 16));
    }

protected:
    bool hasIcon() const { return m_option.iconView || m_option.icon; }

    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        if (m_onEnter)
            m_onEnter();
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        if (m_iconView)
            m_iconView->setGeometry(10 + 2, (height() - 12) / 2, 12, 12);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = rect();
        if (m_focused) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::hoverFill(ComponentStyle::scheme()));
            painter.drawRoundedRect(frame, 6, 6);
            // The shared service is asked only once it is known to be available; without it the
            // row shows its fill and no ring.
            if (FocusVisibilityService::isAvailable() && FocusVisibilityService::shared().showsFocusRings())
                FocusRing::paint(painter, frame, FocusRing::standard(6), Theme::accent());
        }
        qreal x = 10;
        const qreal midY = frame.center().y();
        if (hasIcon()) {
            if (!m_option.iconView) {
                if (m_option.color) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(*m_option.color);
                    // A dot of 10 in the slot of 16 leaves 3 on each side.
                    painter.drawEllipse(QRectF(x + 3, midY - 5, 10, 10));
                } else {
                    // hasIcon() held and there is no view, so the symbol must be set and can be
                    // dereferenced.
                    const qreal side = IconRegistry::sideForFontSize(12);
                    SymbolImage::paint(painter, QRectF(x + (16 - side) / 2, midY - side / 2, side, side),
                        *m_option.icon, dark() ? QColor(255, 255, 255, 102) : QColor(0, 0, 0, 89));
                }
            }
            // The slot has one width for views, dots and symbols alike, so the titles of rows with
            // an icon line up.
            x += 16 + 8;
        }
        const qreal tick = IconRegistry::sideForFontSize(12);
        const qreal right = frame.right() - 10;
        QColor title;
        if (m_selected)
            title = dark() ? QColor(Qt::white) : ComponentStyle::primary();
        else
            title = dark() ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 153);
        painter.setPen(title);
        painter.setFont(font());
        const QRectF titleRect(x, 0, std::max<qreal>(0, right - tick - 8 - x), height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(titleRect.width())));
        if (m_selected) {
            SymbolImage::paint(painter, QRectF(right - tick, midY - tick / 2, tick, tick), QStringLiteral("checkmark"),
                dark() ? QColor(255, 255, 255, 128) : QColor(0, 0, 0, 115));
        }
    }

private:
    PickerOption m_option;
    bool m_selected;
    bool m_focused = false;
    std::function<void()> m_onEnter;
    QWidget *m_iconView = nullptr;
};

} // namespace

FloatingMenuPickerContent::FloatingMenuPickerContent(QList<PickerOption> options, QString selectedId,
    FloatingMenu *menu, std::function<void(const QString &id)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selectedId(std::move(selectedId))
    , m_menu(menu)
    , m_onSelect(std::move(onSelect))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(1);
    // Looks at the full list, not the filtered one, so the minimum width does not change while
    // typing.
    if (hasDetails())
        setMinimumWidth(180);
    // Without a menu the rows still show and can be clicked, but nothing is highlighted and no
    // card opens.
    if (menu)
        connect(menu, &FloatingMenu::focusedIndexChanged, this, &FloatingMenuPickerContent::focusChanged);
    rebuild();
}

// Static so that the picker can turn a menu index into an option with the very filter that built
// the rows. The query may stand anywhere in the title: "gr" finds both Green and Angry.
QList<PickerOption> FloatingMenuPickerContent::filteredOptions(const QList<PickerOption> &options, const QString &query)
{
    if (query.isEmpty())
        return options;
    QList<PickerOption> result;
    for (const PickerOption &option : options) {
        if (option.title.contains(query, Qt::CaseInsensitive))
            result.append(option);
    }
    return result;
}

bool FloatingMenuPickerContent::hasDetails() const
{
    return std::any_of(
        m_options.cbegin(), m_options.cend(), [](const PickerOption &o) { return o.detail.has_value(); });
}

void FloatingMenuPickerContent::setQuery(const QString &query)
{
    // A new list starts with an empty query, so passing an empty one right after construction
    // costs no second build.
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

FloatingMenu *FloatingMenuPickerContent::detailMenu(qsizetype row) const
{
    // Gives null for a row without a detail and also for a row number out of range.
    return m_details.value(row);
}

void FloatingMenuPickerContent::rebuild()
{
    // Closing the card of the focused row can make its handler clear the menu's focus, which runs
    // focusChanged() in the middle of this loop. The lists must still be whole then, so they are
    // emptied only afterwards.
    for (FloatingMenu *detail : std::as_const(m_details)) {
        if (detail)
            detail->setPresented(false);
    }
    m_details.clear();
    m_rows.clear();
    // The "No matches" label is a child of the header and goes with it, so its pointer is only
    // reset.
    delete m_header;
    m_header = nullptr;
    m_noMatches = nullptr;
    // Takes all rows along as children, which is why m_rows was emptied first. The pointer itself
    // is replaced further down.
    delete m_list;
    // A hover mark names a row of the old list and would suppress scrolling for an unrelated new
    // one.
    m_hoveredIndex.reset();
    m_filtered = filteredOptions(m_options, m_query);

    if (!m_query.isEmpty()) {
        m_header = new QWidget(this);
        auto *column = new QVBoxLayout(m_header);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto *line = new QWidget(m_header);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(10, 5, 10, 5);
        lineLayout->setSpacing(6);
        auto *glass = new QLabel(line);
        const int side = IconRegistry::sideForFontSize(11);
        glass->setPixmap(QPixmap::fromImage(IconRegistry::shared().render(
            QStringLiteral("magnifyingglass"), QSize(side, side), ComponentStyle::secondary(), devicePixelRatioF())));
        auto *text = new QLabel(m_query, line);
        text->setFont(ComponentStyle::font(11));
        // The query is shown as typed; otherwise Qt could take something like <b> for markup.
        text->setTextFormat(Qt::PlainText);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ComponentStyle::secondary());
        text->setPalette(palette);
        lineLayout->addWidget(glass);
        lineLayout->addWidget(text, 1);
        column->addWidget(line);
        // Reached only with a query, so an empty option list without one shows neither header nor
        // message.
        if (m_filtered.isEmpty()) {
            m_noMatches = new QLabel(tr("No matches"), m_header);
            m_noMatches->setFont(ComponentStyle::font(11));
            m_noMatches->setContentsMargins(10, 5, 10, 5);
            QPalette tertiary = m_noMatches->palette();
            tertiary.setColor(QPalette::WindowText, ComponentStyle::tertiary());
            m_noMatches->setPalette(tertiary);
            column->addWidget(m_noMatches);
        }
        m_layout->insertWidget(0, m_header);
    }

    m_list = new QWidget(this);
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(1);
    for (qsizetype i = 0; i < m_filtered.size(); ++i) {
        const PickerOption &option = m_filtered.at(i);
        const int index = int(i);
        auto *row = new OptionRow(
            option, option.id == m_selectedId, [this, index] { hoverRow(index); }, m_list);
        // The id is copied into the handler because option refers into m_filtered, which the next
        // rebuild replaces.
        connect(row, &QAbstractButton::clicked, this, [this, id = option.id] {
            if (m_onSelect)
                m_onSelect(id);
        });
        list->addWidget(row);
        m_rows.append(row);
        FloatingMenu *detail = nullptr;
        if (option.detail) {
            FloatingMenu::Options detailOptions;
            detailOptions.xPosition = FloatingMenuXPosition::trailing;
            detailOptions.yPosition = FloatingMenuYPosition::below;
            detailOptions.xOffset = 206;
            detailOptions.yOffset = 30;
            // Copied because the card is built later, when it opens, and by then the reference to
            // the option is gone.
            const PickerOptionDetail card = *option.detail;
            detail = new FloatingMenu(
                row, [card] { return new StatGraphFlyout(card); }, detailOptions);
            // The index test tells a dismissed card from a change of row. When the focus goes from
            // row 2 to row 3, card 2 is closed too, but its handler finds 3 in the menu and leaves
            // the focus alone.
            connect(detail, &FloatingMenu::presentedChanged, this, [this, index](bool presented) {
                // The card closed itself (Escape, a click elsewhere): the row lets go of the focus.
                if (!presented && m_menu && m_menu->focusedIndex() == index)
                    m_menu->setFocusedIndex(std::nullopt);
            });
        }
        // Rows without a detail add a null, so that m_details and m_rows keep the same indexes.
        m_details.append(detail);
    }
    m_layout->addWidget(m_list);
    // The new rows start without a highlight and replacing them changes no index in the menu, so
    // the current focus is applied by hand.
    focusChanged();
}

void FloatingMenuPickerContent::hoverRow(int index)
{
    if (!m_menu)
        return;
    // Marks the coming focus change as the pointer's own, so it must be set before the menu is
    // told. If the row already has the focus no mark is left, as it could swallow the scrolling of
    // a later key move.
    if (m_menu->focusedIndex() != index)
        m_hoveredIndex = index;
    m_menu->setFocusedIndex(index);
    // Using the pointer turns the focus rings off; the row keeps its highlight fill.
    if (FocusVisibilityService::isAvailable() && FocusVisibilityService::shared().showsFocusRings())
        FocusVisibilityService::shared().setShowsFocusRings(false);
}

void FloatingMenuPickerContent::focusChanged()
{
    const std::optional<int> focused = m_menu ? m_menu->focusedIndex() : std::nullopt;
    // An empty focus equals no index, so this also clears the highlight from all rows.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        static_cast<OptionRow *>(m_rows.at(i))->setFocusedRow(focused == int(i));
    // The other cards close before the focused row's card opens, so two rows' cards are not
    // presented together.
    for (qsizetype i = 0; i < m_details.size(); ++i) {
        if (m_details.at(i) && focused != int(i))
            m_details.at(i)->setPresented(false);
    }
    // The menu's index can lie beyond the rows after a query has shortened the list, such as index
    // 4 with only 2 rows left.
    if (!focused || *focused < 0 || *focused >= m_rows.size())
        return;
    if (m_details.value(*focused))
        m_details.at(*focused)->setPresented(true);
    // A hovered row is already under the pointer. Scrolling it fully into view would move the list
    // and could bring another row under the pointer, so the mark is used up and scrolling is
    // skipped.
    if (m_hoveredIndex == focused) {
        m_hoveredIndex.reset();
        return;
    }
    if (m_menu && m_menu->scrollArea())
        m_menu->scrollArea()->ensureWidgetVisible(m_rows.at(*focused), 0, 0);
}

} // namespace tessary
