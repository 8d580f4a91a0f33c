/*
 * Ties a trigger button to a floating menu and keeps the options, the chosen id and the typed
 * query in step between them. The picker holds that state, and the menu reports back an index or a
 * query. An index counts rows of the filtered list, so it means something only together with the
 * query in force. A row click and a chosen index both end in choose(), which stores the id and
 * closes the menu. The list widget is built on demand from the current state, and closing the menu
 * drops the query.
 */
#include "ui/pickers/FloatingMenuPicker.h"

#include "ui/components/ComponentStyle.h"
#include "ui/icons/IconRegistry.h"
#include "ui/icons/SymbolImage.h"
#include "ui/menus/FloatingMenu.h"
#include "ui/pickers/FloatingMenuPickerButtonStyle.h"
#include "ui/pickers/FloatingMenuPickerContent.h"
#include "ui/tokens/FocusRing.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

// Shared by sizeHint() and paintEvent(); if the two used different gaps, a title that fits would
// be elided.
constexpr int labelSpacing = 6;

// The trigger: the chosen option's icon, its title and an up-down chevron, drawn by the picker style.
class PickerTrigger : public QAbstractButton
{
public:
    explicit PickerTrigger(qreal horizontalPadding, QWidget *parent)
        : QAbstractButton(parent)
        , m_style(false, horizontalPadding)
        , m_ring(new FocusRing(this, FocusRing::standard(8)))
    {
        setFont(ComponentStyle::font(13));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setActive(bool active)
    {
        m_style.isActive = active;
        update();
    }
    void setOption(const std::optional<PickerOption> &option, const QString &text)
    {
        // The old view is a child of this button, so deleting it also takes it out of the child
        // list. For an option without a view the pointer is null and the delete does nothing.
        delete m_iconView;
        m_iconView = nullptr;
        m_option = option;
        if (option && option->iconView) {
            // The factory must return a widget, as the result is used at once. The view becomes a
            // child of the button, which then owns it.
            m_iconView = option->iconView(16);
            m_iconView->setParent(this);
            // Clicks and hover over the icon must reach the button beneath it.
            m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child given to a parent that is already visible stays hidden until it is shown.
            m_iconView->show();
        }
        setText(text);
        setAccessibleName(text);
        // The size policy is fixed, so the layout follows sizeHint() and has to be told that a new
        // title or icon changed it.
        updateGeometry();
        // The new view needs its place now, since a title of the same width brings no resize
        // event.
        layoutIcon();
        update();
    }
    const FloatingMenuPickerButtonStyle &style() const { return m_style; }
    ButtonState state() const
    {
        // The hover flag follows enter and leave events only, so it can still be set on a button
        // disabled under the pointer; the extra test hides that.
        return { isEnabled(), m_hovering && isEnabled(), isDown(), hasFocus(), ComponentStyle::scheme() };
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int chevron = IconRegistry::sideForFontSize(13);
        // Rounded up with one spare pixel so that the title is not elided at its ideal width. An
        // advance of 41.2 becomes 42 + 1 = 43, and paintEvent() takes off the paddings, gap and
        // chevron again and is left with 43.
        int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1 + labelSpacing + chevron;
        if (const qreal icon = iconWidth(); icon > 0)
            width += int(icon) + labelSpacing;
        // A font height of 13 gives 29, while 16 would give 32 and is held at 30.
        const int height = std::min<int>(FloatingMenuPickerButtonStyle::maximumHeight, metrics.height() + 16);
        return QSize(width + int(2 * m_style.horizontalPadding), height);
    }

protected:
    // The order of the tests (own view, colour dot, symbol) must match the one in paintEvent(), or
    // the width reserved here would differ from what is drawn.
    qreal iconWidth() const
    {
        if (!m_option)
            return 0;
        if (m_option->iconView)
            return 16;
        if (m_option->color)
            return 12;
        return m_option->icon ? IconRegistry::sideForFontSize(13) : 0;
    }

    void layoutIcon()
    {
        // Centres the 16 high view: a button 30 high puts it at y = 7.
        if (m_iconView)
            m_iconView->setGeometry(int(m_style.horizontalPadding), (height() - 16) / 2, 16, 16);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        layoutIcon();
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        m_hovering = true;
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_hovering = false;
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        const ButtonLook look = m_style.look(state());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // Moving the centre to the origin, scaling and moving back shrinks the button about its
        // middle instead of its top left corner.
        painter.translate(box.center());
        painter.scale(look.scale, look.scale);
        painter.translate(-box.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawRoundedRect(box, 8, 8);
        if (look.border) {
            painter.setPen(QPen(*look.border, 1));
            painter.setBrush(Qt::NoBrush);
            // A 1 wide pen straddles its path, so the outline is pulled in by half a pixel to stay
            // inside the widget, and the radius drops from 8 to 7.5 to follow the fill's corner.
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        }
        const QColor foreground = look.foreground.value_or(ComponentStyle::primary());
        qreal x = m_style.horizontalPadding;
        const qreal midY = box.center().y();
        if (m_option && !m_option->iconView) {
            if (m_option->color) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(*m_option->color);
                painter.drawEllipse(QRectF(x, midY - 6, 12, 12));
                x += 12 + labelSpacing;
            } else if (m_option->icon) {
                const qreal side = IconRegistry::sideForFontSize(13);
                SymbolImage::paint(painter, QRectF(x, midY - side / 2, side, side), *m_option->icon, foreground);
                x += side + labelSpacing;
            }
        } else if (m_iconView) {
            // The view is a child widget and paints itself; only its room is skipped here.
            x += 16 + labelSpacing;
        }
        const qreal chevron = IconRegistry::sideForFontSize(13);
        const qreal right = box.width() - m_style.horizontalPadding;
        painter.setPen(foreground);
        painter.setFont(font());
        // On a button narrower than its hint the remaining width could go below zero, so it stops
        // at 0 and the title is elided.
        const QRectF textRect(x, 0, std::max<qreal>(0, right - chevron - labelSpacing - x), box.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(textRect.width())));
        SymbolImage::paint(painter, QRectF(right - chevron, midY - chevron / 2, chevron, chevron),
            QStringLiteral("chevron.up.chevron.down"), ComponentStyle::tertiary());
    }

private:
    FloatingMenuPickerButtonStyle m_style;
    FocusRing *m_ring;
    bool m_hovering = false;
    std::optional<PickerOption> m_option;
    QWidget *m_iconView = nullptr;
};

} // namespace

FloatingMenuPicker::FloatingMenuPicker(const QString &title, const std::optional<QString> &compactLabel,
    QList<PickerOption> options, const QString &selectedId, qreal horizontalPadding, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selectedId(selectedId)
    , m_horizontalPadding(horizontalPadding)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        auto *titleLabel = new QLabel(title, this);
        titleLabel->setTextFormat(Qt::PlainText);
        layout->addWidget(titleLabel);
        // The stretch comes only with a title: it keeps the title at the leading edge and pushes
        // the short label and trigger to the other end.
        layout->addStretch(1);
    }
    if (compactLabel) {
        auto *label = new QLabel(*compactLabel, this);
        // Plain text keeps Qt from reading markup in a label, so a string with tags is shown
        // letter for letter.
        label->setTextFormat(Qt::PlainText);
        label->setFont(ComponentStyle::font(13));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ComponentStyle::secondary());
        label->setPalette(palette);
        layout->addWidget(label);
    }
    auto *trigger = new PickerTrigger(horizontalPadding, this);
    m_trigger = trigger;
    layout->addWidget(trigger);

    FloatingMenu::Options menuOptions;
    menuOptions.itemCount = int(m_options.size());
    menuOptions.onSelect = [this](int index) { selectIndex(index); };
    menuOptions.onTypeahead = [this](const QString &query) { filter(query); };
    menuOptions.xPosition = FloatingMenuXPosition::leading;
    menuOptions.yPosition = FloatingMenuYPosition::below;
    menuOptions.menuGap = 8;
    // The content factory reads m_options, m_selectedId and m_menu when it runs, not when it is
    // created. Each opening therefore sees the current state, and m_menu must be assigned before
    // the factory is first called.
    m_menu = new FloatingMenu(
        trigger,
        [this] {
            auto *content = new FloatingMenuPickerContent(
                m_options, m_selectedId, m_menu, [this](const QString &id) { choose(id); });
            content->setQuery(m_typedQuery);
            m_content = content;
            return content;
        },
        menuOptions);
    connect(trigger, &QAbstractButton::clicked, this, [this] { m_menu->setPresented(!m_menu->isPresented()); });
    connect(m_menu, &FloatingMenu::presentedChanged, this, [this, trigger](bool presented) {
        trigger->setActive(presented);
        // Closing drops the filter, and the count has to go back with it. If a query left 2 of 10
        // options, the count is 10 again for the next opening.
        if (!presented) {
            m_typedQuery.clear();
            m_menu->setItemCount(int(m_options.size()));
        }
    });
    refreshTrigger();
}

bool FloatingMenuPicker::isMenuShown() const
{
    return m_menu->isPresented() && m_menu->panel();
}

std::optional<PickerOption> FloatingMenuPicker::selectedOption() const
{
    for (const PickerOption &option : m_options) {
        if (option.id == m_selectedId)
            return option;
    }
    return std::nullopt;
}

void FloatingMenuPicker::setSelectedId(const QString &id)
{
    // Setting the same id again emits nothing, so a handler may write the id back without starting
    // a loop.
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    refreshTrigger();
    // Emitted last, so handlers find the new id stored and the trigger already updated.
    Q_EMIT selectionChanged(id);
}

void FloatingMenuPicker::setOptions(QList<PickerOption> options)
{
    m_options = std::move(options);
    // Counted under the typed query, because selectIndex() resolves indexes against that same
    // filter.
    m_menu->setItemCount(int(FloatingMenuPickerContent::filteredOptions(m_options, m_typedQuery).size()));
    refreshTrigger();
}

void FloatingMenuPicker::refreshTrigger()
{
    // m_trigger is set only in the constructor, to a PickerTrigger, which is what makes the
    // downcast below valid.
    const auto option = selectedOption();
    // An id no option has still shows, so a stale choice is visible rather than blank.
    static_cast<PickerTrigger *>(m_trigger)->setOption(option, option ? option->title : m_selectedId);
}

void FloatingMenuPicker::selectIndex(int index)
{
    // The index counts filtered rows. With Red, Green and Blue and the query "b", index 0 means
    // Blue, not Red, and index 1 is out of range and ignored.
    const QList<PickerOption> filtered = FloatingMenuPickerContent::filteredOptions(m_options, m_typedQuery);
    if (index < 0 || index >= filtered.size())
        return;
    choose(filtered.at(index).id);
}

// Choosing the current option again emits nothing but still closes the menu. The id may refer to a
// string held by a row's click handler, so it is not used after the menu closes.
void FloatingMenuPicker::choose(const QString &id)
{
    setSelectedId(id);
    m_menu->setPresented(false);
}

// The order matters: the query and count are updated and the rows rebuilt before the focus is set,
// so that index 0 refers to a row of the new list.
void FloatingMenuPicker::filter(const QString &query)
{
    m_typedQuery = query;
    const qsizetype count = FloatingMenuPickerContent::filteredOptions(m_options, query).size();
    m_menu->setItemCount(int(count));
    if (m_content)
        m_content->setQuery(query);
    // The first match gets the focus, ready to be chosen. With no match there is no row to point
    // at, so the focus is cleared.
    m_menu->setFocusedIndex(count > 0 ? std::optional<int>(0) : std::nullopt);
}

} // namespace tessary
