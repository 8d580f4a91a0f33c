/*
 * One widget that shows a toast as a capsule, an issue card or a progress card. A change of
 * record, width, tuck or expansion goes through rebuild(), which discards the content widget,
 * builds a new one for the style's shape and signals the new size. faceSize() measures that
 * content and sizeHint() adds the shadow margins; faceRect() takes them off again for painting and
 * for placing the content. Buttons call the stored callbacks, header taps open or close the card,
 * and a timer refreshes the elapsed time without a rebuild.
 */
#include "ui/overlays/ToastNotification.h"

#include "services/toasts/ToastTexts.h"
#include "ui/components/AutoHeightScroll.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/Divider.h"
#include "ui/components/ShimmerText.h"
#include "ui/components/SymbolView.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/overlays/CircularProgressIndicator.h"
#include "ui/overlays/ToastCardChrome.h"
#include "ui/overlays/ToastDismissButton.h"
#include "ui/overlays/ToastFailureRow.h"
#include "ui/overlays/ToastStatusIcon.h"
#include "ui/styles/FocusablePlainButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Shape = ToastCardChrome::Shape;

QLabel *textLabel(const QString &text, qreal pixelSize, const QColor &color, bool monospace = false,
    QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text);
    label->setFont(
        monospace ? ComponentStyle::monospaceFont(pixelSize, weight) : ComponentStyle::font(pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Plain text keeps a "<" in a title or an error message from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *wrappingLabel(const QString &text, qreal pixelSize, const QColor &color, bool selectable)
{
    QLabel *label = textLabel(text, pixelSize, color, true);
    label->setWordWrap(true);
    // Top alignment keeps the first line in place when the layout gives the label more height than
    // its text needs.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QHBoxLayout *row(QWidget *host, int spacing)
{
    auto *layout = new QHBoxLayout(host);
    // No margins here: the card's padding is applied once, in placeContent().
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString glyphFor(const Toast &toast)
{
    // A custom icon wins over the style's own glyph, whatever the kind.
    if (toast.customIcon)
        return *toast.customIcon;
    switch (toast.style.kind) {
    case ToastStyle::Kind::success:
        return QStringLiteral("checkmark");
    case ToastStyle::Kind::error:
    case ToastStyle::Kind::warning:
        return QStringLiteral("exclamationmark");
    case ToastStyle::Kind::info:
        return QStringLiteral("info");
    case ToastStyle::Kind::progress:
    case ToastStyle::Kind::inProgress:
        break;
    }
    return QStringLiteral("arrow.triangle.2.circlepath");
}

// A scroll area that shows the card's face through it; its edge fades blend into that face.
AutoHeightScroll *faceScroll(qreal maxHeight, QWidget *content)
{
    auto *scroll = new AutoHeightScroll(true, maxHeight, 10, 10, false);
    QPalette palette = scroll->palette();
    palette.setColor(QPalette::Window, ToastCardChrome::faceColor(ComponentStyle::scheme()));
    palette.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(palette);
    // Neither the viewport nor the content may fill its background, or it would cover the painted
    // face.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    scroll->setMaximumHeight(qRound(maxHeight));
    return scroll;
}

// A plain button drawn as its accent label, with an optional leading symbol.
StyledButton *linkButton(const QString &label, const QString &symbol, const QColor &color)
{
    auto *button = new StyledButton(label, FocusablePlainButtonStyle(6, 3, 0));
    // An action without an icon arrives with an empty symbol and shows its label alone.
    if (!symbol.isEmpty())
        button->setSymbol(symbol, 10);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
    button->setStyleSheet(QString());
    button->setProperty("tessaryLabelColor", color);
    return button;
}

// The header row of the two cards that open: a tap anywhere on it that no button takes toggles them.
class TapRow : public QWidget
{
public:
    // A tap can lead to rebuild(), which retires this very row while its handler still runs. The
    // row survives until then because rebuild() uses deleteLater().
    std::function<void()> onTap;

protected:
    // Accepting the press makes this row receive the matching release; a plain QWidget ignores it
    // and the event would go on to the parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be inside the row, so pressing and dragging off cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

} // namespace

ToastNotification::ToastNotification(const Toast &toast, std::function<void()> onDismiss,
    std::function<void()> onCancel, std::optional<qreal> uniformWidth, bool isTucked, QWidget *parent)
    : QWidget(parent)
    , m_toast(toast)
    , m_onDismiss(std::move(onDismiss))
    , m_onCancel(std::move(onCancel))
    , m_uniformWidth(uniformWidth)
    , m_isTucked(isTucked)
    , m_elapsedTimer(new QTimer(this))
{
    // The widget is larger than the face, and the margin around it has to stay see-through for the
    // shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    m_elapsedTimer->setInterval(1000);
    connect(m_elapsedTimer, &QTimer::timeout, this, &ToastNotification::refreshElapsed);
    // Comes last because it reads the toast, callbacks and timer set above. Its faceSizeChanged
    // signal fires before a caller can connect, so the creator has to place the new card itself.
    rebuild();
}

// The stop dialog is a child of the window, not of this card, so it would otherwise stay open
// after the card has gone.
ToastNotification::~ToastNotification()
{
    if (m_confirm)
        m_confirm->deleteLater();
}

// An update with the same id, such as a new fraction, keeps an open card open. A different toast
// of progress shape starts collapsed. The ids are compared before m_toast is overwritten.
void ToastNotification::setToast(const Toast &toast)
{
    const bool otherToast = toast.id != m_toast.id;
    m_toast = toast;
    if (otherToast && ToastCardChrome::shapeFor(toast.style) == Shape::progress)
        m_expanded = false;
    rebuild();
}

// The close button calls whatever m_onDismiss holds at the time of the click, so swapping one
// callback for another needs no new content. Only gaining or losing the callback adds or removes
// the button. The comparison comes before the move, which leaves the argument's state unspecified.
void ToastNotification::setOnDismiss(std::function<void()> onDismiss)
{
    const bool changes = bool(onDismiss) != bool(m_onDismiss);
    m_onDismiss = std::move(onDismiss);
    if (changes)
        rebuild();
}

// Works as setOnDismiss() does. On a progress card the presence of the callback decides the stop
// buttons and also the right padding, so the face is measured again.
void ToastNotification::setOnCancel(std::function<void()> onCancel)
{
    const bool changes = bool(onCancel) != bool(m_onCancel);
    m_onCancel = std::move(onCancel);
    if (changes)
        rebuild();
}

// A set width fixes the face width regardless of content; an empty one goes back to the natural
// width with its cap.
void ToastNotification::setUniformWidth(std::optional<qreal> width)
{
    if (width == m_uniformWidth)
        return;
    m_uniformWidth = width;
    rebuild();
}

void ToastNotification::setTucked(bool tucked)
{
    if (tucked == m_isTucked)
        return;
    m_isTucked = tucked;
    // A tucked card is always collapsed, and it stays collapsed when it is untucked later.
    if (tucked && m_expanded)
        m_expanded = false;
    rebuild();
}

// A capsule has no details, so a request to expand one is ignored and m_expanded keeps its value.
void ToastNotification::setExpanded(bool expanded)
{
    if (expanded == m_expanded || ToastCardChrome::shapeFor(m_toast.style) == Shape::capsule)
        return;
    m_expanded = expanded;
    rebuild();
}

// Changes the face that faceRect() returns and paintEvent() draws. faceSize() and sizeHint() do
// not read the override, so they go on reporting the size measured from the content.
void ToastNotification::setFaceOverride(std::optional<QSizeF> size)
{
    if (size == m_faceOverride)
        return;
    m_faceOverride = size;
    updateGeometry();
    update();
}

// The cap faceSize() applies when no uniform width is set. Opening narrows an issue card from 520
// to 460, while a progress card grows from 380 to 420.
int ToastNotification::maximumFaceWidth(const Toast &toast, bool expanded)
{
    switch (ToastCardChrome::shapeFor(toast.style)) {
    case Shape::capsule:
        return 520;
    case Shape::issue:
        return expanded ? 460 : 520;
    case Shape::progress:
        break;
    }
    return expanded ? 420 : 380;
}

// A progress card without a stop button ends in text and gets 14 on the right; cards of other
// shapes, and those with a stop button, get 10. faceSize() and placeContent() both read it here,
// so measuring and placing agree.
int ToastNotification::trailingPadding() const
{
    if (ToastCardChrome::shapeFor(m_toast.style) == Shape::progress && !m_onCancel)
        return 14;
    return 10;
}

// Minutes are not split into hours: 125 gives "2:05" and 3700 gives "61:40". A start time in the
// future gives a negative count, which is shown as "0:00".
QString ToastNotification::elapsedText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Adds the padding to the content's natural width and then applies the cap. A capsule whose
// content wants 600 asks for 600 + 22 = 622, is held to 520, and leaves 498 for the content. With
// no content yet the size is empty.
QSize ToastNotification::faceSize() const
{
    if (!m_content)
        return {};
    const int horizontal = 12 + trailingPadding();
    int width = 0;
    if (m_uniformWidth) {
        width = qRound(*m_uniformWidth);
    } else {
        const int natural = m_content->sizeHint().width() + horizontal;
        width = std::min(natural, maximumFaceWidth(m_toast, m_expanded));
    }
    const int inner = width - horizontal;
    QLayout *layout = m_content->layout();
    // Wrapped text grows taller as it narrows, so the height has to be asked for at the width just
    // chosen; the plain size hint belongs to another width.
    const int contentHeight
        = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(inner) : m_content->sizeHint().height();
    // The 20 is the 10 above and 10 below the content that placeContent() insets.
    return { width, contentHeight + 20 };
}

// Without an override the face fills the widget less the shadow margins. An override is centred
// across that area and aligned to its top: in a widget 332 wide, 300 is available, and a face 280
// wide starts at 16 + 10 = 26.
QRect ToastNotification::faceRect() const
{
    const QMargins margins = ToastCardChrome::shadowMargins();
    const QRect available = rect().marginsRemoved(margins);
    if (!m_faceOverride)
        return available;
    const QSize face = m_faceOverride->toSize();
    return { available.x() + (available.width() - face.width()) / 2, available.y(), face.width(), face.height() };
}

QSize ToastNotification::sizeHint() const
{
    return faceSize().grownBy(ToastCardChrome::shadowMargins());
}

void ToastNotification::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF face = faceRect();
    // The radius is worked out from the height being drawn, so it follows a face override as well.
    const qreal radius
        = ToastCardChrome::cornerRadius(ToastCardChrome::shapeFor(m_toast.style), m_expanded, face.height());
    ToastCardChrome::paint(painter, face, radius, ComponentStyle::scheme());
}

void ToastNotification::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void ToastNotification::placeContent()
{
    if (!m_content)
        return;
    const QRect face = faceRect();
    // These insets must match the 12, the trailing padding and the 20 counted in faceSize(), or
    // the content would be cut or left with a gap.
    m_content->setGeometry(face.adjusted(12, 10, -trailingPadding(), -10));
}

void ToastNotification::rebuild()
{
    if (m_content) {
        // A button of the old content may be the one being clicked: it goes once the click is over.
        m_content->hide();
        // Without a parent, the old content is no longer among the card's children while it waits
        // to be deleted.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // The labels and the header belong to the old content, so both references are dropped before
    // the builders fill them in again.
    m_elapsedLabels.clear();
    m_header = nullptr;
    switch (ToastCardChrome::shapeFor(m_toast.style)) {
    case Shape::capsule:
        m_content = buildCapsule();
        break;
    case Shape::issue:
        m_content = buildIssueCard();
        break;
    case Shape::progress:
        m_content = buildProgressCard();
        break;
    }
    // The builders return content without a parent. setParent() hides a widget, so visibility has
    // to be set after it.
    m_content->setParent(this);
    // A tucked card shows only its painted face and its content takes no clicks. The content is
    // still built, so faceSize() can measure it.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, m_isTucked);
    m_content->setVisible(!m_isTucked);
    // Only the progress card adds elapsed labels, and only with a start time. In the other cases
    // the timer is stopped, so an idle card does not wake every second.
    if (m_toast.startedAt && !m_elapsedLabels.isEmpty())
        m_elapsedTimer->start();
    else
        m_elapsedTimer->stop();
    refreshElapsed();
    updateGeometry();
    placeContent();
    update();
    // Sent last, so a listener that reads sizeHint() gets the size of the new content.
    Q_EMIT faceSizeChanged();
}

QWidget *ToastNotification::actionButtons()
{
    auto *host = new QWidget;
    QHBoxLayout *layout = row(host, 8);
    for (const ToastAction &action : m_toast.actions) {
        StyledButton *button = linkButton(action.label, action.icon.value_or(QString()), Theme::accent());
        button->setObjectName(QStringLiteral("toastAction"));
        // The button holds its own copy of the function, because running it may replace m_toast
        // and with it the list of actions.
        const std::function<void()> run = action.action;
        connect(button, &QPushButton::clicked, this, [this, run] {
            if (run)
                run();
            // An action also dismisses the toast, after it has run. The callback is read at this
            // point, so one changed or cleared by the action is respected.
            if (m_onDismiss)
                m_onDismiss();
        });
        layout->addWidget(button);
    }
    return host;
}

// Builds a single line of icon, title and segments with a dot before each segment: a title "Saved"
// with segments "a" and "b" reads "Saved · a · b". Actions and the close button follow when
// present.
QWidget *ToastNotification::buildCapsule()
{
    auto *content = new QWidget;
    QHBoxLayout *layout = row(content, 8);
    layout->addWidget(new ToastStatusIcon(glyphFor(m_toast), ToastCardChrome::tint(m_toast.style), 20));
    auto *texts = new QWidget;
    QHBoxLayout *textRow = row(texts, 6);
    textRow->addWidget(textLabel(m_toast.title, 13, ComponentStyle::primary()));
    for (const ToastSegment &segment : ToastTexts::displayedSegments(m_toast)) {
        textRow->addWidget(textLabel(QStringLiteral("·"), 13, ComponentStyle::secondary()));
        textRow->addWidget(
            textLabel(segment.text, 13, segment.isProminent ? ComponentStyle::primary() : ComponentStyle::secondary()));
    }
    layout->addWidget(texts);
    // At a uniform width the face can be wider than its content; the stretch takes up the surplus
    // so that the buttons sit at the right edge.
    if (m_uniformWidth)
        layout->addStretch(1);
    if (!m_toast.actions.isEmpty())
        layout->addWidget(actionButtons());
    if (m_onDismiss) {
        auto *close = new ToastDismissButton;
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (m_onDismiss)
                m_onDismiss();
        });
        layout->addWidget(close);
    }
    return content;
}

// The header is present in both states. Collapsed, it carries the segments and the actions;
// expanded, it keeps just the title and the close button, while the actions move to the footer and
// the details appear below.
QWidget *ToastNotification::buildIssueCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new TapRow;
    header->setObjectName(QStringLiteral("toastHeader"));
    // Describes what a tap will do next, so it reads opposite to the current state.
    header->setAccessibleDescription(m_expanded ? tr("Hide Details") : tr("Show Details"));
    header->onTap = [this] { headerTapped(); };
    m_header = header;
    QHBoxLayout *headerRow = row(header, 8);
    headerRow->addWidget(new ToastStatusIcon(glyphFor(m_toast), ToastCardChrome::tint(m_toast.style), 20));
    auto *texts = new QWidget;
    QHBoxLayout *textRow = row(texts, 6);
    textRow->addWidget(textLabel(m_toast.title, 13, ComponentStyle::primary()));
    if (!m_expanded) {
        for (const ToastSegment &segment : ToastTexts::displayedSegments(m_toast)) {
            textRow->addWidget(textLabel(QStringLiteral("·"), 13, ComponentStyle::secondary()));
            textRow->addWidget(textLabel(segment.text, 13, ComponentStyle::secondary()));
        }
    }
    headerRow->addWidget(texts);
    headerRow->addStretch(1);
    headerRow->addSpacing(8);
    if (!m_expanded && !m_toast.actions.isEmpty())
        headerRow->addWidget(actionButtons());
    if (m_onDismiss) {
        auto *close = new ToastDismissButton;
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (m_onDismiss)
                m_onDismiss();
        });
        headerRow->addWidget(close);
    }
    column->addWidget(header);

    if (m_expanded) {
        auto *details = new QWidget;
        auto *detailColumn = new QVBoxLayout(details);
        detailColumn->setContentsMargins(0, 8, 0, 0);
        detailColumn->setSpacing(8);
        detailColumn->addWidget(new Divider);
        // With failures recorded, a summary and one row for each are shown; otherwise the toast's
        // full text takes their place.
        if (!m_toast.failures.isEmpty()) {
            QLabel *summary = textLabel(ToastTexts::failureSummary(m_toast), 12, ComponentStyle::secondary(), true);
            summary->setObjectName(QStringLiteral("failureSummary"));
            detailColumn->addWidget(summary);
            auto *list = new QWidget;
            auto *listColumn = new QVBoxLayout(list);
            listColumn->setContentsMargins(0, 0, 0, 0);
            listColumn->setSpacing(0);
            for (qsizetype i = 0; i < m_toast.failures.size(); ++i) {
                // Dividers go between rows and not before the first: three failures give two
                // dividers.
                if (i > 0)
                    listColumn->addWidget(new Divider);
                listColumn->addWidget(new ToastFailureRow(m_toast.failures.at(i)));
            }
            // Past 200 high the list scrolls, so a long run of failures does not keep making the
            // card taller.
            detailColumn->addWidget(faceScroll(200, list));
        } else {
            QLabel *full = wrappingLabel(ToastTexts::fullText(m_toast), 12, ComponentStyle::secondary(), true);
            full->setObjectName(QStringLiteral("fullText"));
            detailColumn->addWidget(full);
        }
        auto *footer = new QWidget;
        QHBoxLayout *footerRow = row(footer, 12);
        // The short-lived copied state comes first; otherwise the wording depends on whether there
        // is a list of failures to copy.
        const QString copyLabel = m_copied ? tr("Copied")
            : m_toast.failures.isEmpty()   ? tr("Copy error")
                                           : tr("Copy log");
        StyledButton *copyButton
            = linkButton(copyLabel, m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                m_copied ? Theme::successColor().resolved() : Theme::accent());
        copyButton->setObjectName(QStringLiteral("copyButton"));
        connect(copyButton, &QPushButton::clicked, this, &ToastNotification::copy);
        footerRow->addWidget(copyButton);
        if (!m_toast.actions.isEmpty())
            footerRow->addWidget(actionButtons());
        footerRow->addStretch(1);
        detailColumn->addWidget(footer);
        column->addWidget(details);
    }
    return content;
}

// Builds one step of a running job by its state. A pending step shows its name alone, working and
// failed steps put the note on the same line, and a finished step with a note shows it in a box of
// its own below.
QWidget *ToastNotification::detailRow(const ToastDetailItem &item)
{
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *line = new QWidget;
    QHBoxLayout *lineRow = row(line, 8);
    // Name and note are joined with a dash: "Copy" with the note "3 files" reads "Copy — 3 files".
    const QString withNote = item.text ? item.name + QStringLiteral(" — ") + *item.text : item.name;
    switch (item.state) {
    case ToastDetailItem::ItemState::pending: {
        auto *dot = new QWidget;
        dot->setFixedSize(5, 5);
        dot->setAutoFillBackground(false);
        // The HexArgb form keeps the alpha, which the style sheet reads from the first two digits.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                               .arg(ToastCardChrome::pendingDotColor().name(QColor::HexArgb)));
        lineRow->addWidget(dot);
        lineRow->addWidget(textLabel(item.name, 11, ComponentStyle::secondary()));
        break;
    }
    case ToastDetailItem::ItemState::working:
        lineRow->addWidget(new ThinkingSpinner(10, 1.5, Theme::accent()));
        lineRow->addWidget(new ShimmerText(withNote + QChar(0x2026), ComponentStyle::font(11),
            ComponentStyle::secondary(), ComponentStyle::primary(), 2.2, 0.3));
        break;
    case ToastDetailItem::ItemState::done:
        lineRow->addWidget(
            new SymbolView(QStringLiteral("checkmark.circle.fill"), 11, Theme::successColor().resolved()));
        lineRow->addWidget(textLabel(item.name, 12, ComponentStyle::primary(), false, QFont::Medium));
        break;
    case ToastDetailItem::ItemState::failed:
        lineRow->addWidget(new SymbolView(QStringLiteral("xmark.circle.fill"), 11, Theme::dangerColor().resolved()));
        lineRow->addWidget(textLabel(withNote, 11, ComponentStyle::primary()));
        break;
    }
    lineRow->addStretch(1);
    column->addWidget(line);
    // An empty note gets no box, which would otherwise show as a bare tinted strip.
    if (item.state == ToastDetailItem::ItemState::done && item.text && !item.text->isEmpty()) {
        QLabel *output = wrappingLabel(*item.text, 12, ComponentStyle::primary(), true);
        output->setContentsMargins(8, 8, 8, 8);
        const bool dark = ComponentStyle::scheme() == ColorScheme::dark;
        output->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 6px;")
                .arg(ComponentStyle::withAlpha(ComponentStyle::primary(), dark ? 0.07 : 0.05).name(QColor::HexArgb)));
        column->addWidget(output);
    }
    return host;
}

// Collapsed, the header holds an indicator, the headline and the elapsed time. Expanded, it holds
// the title, and the details below bring the whole message, the steps or the output, the bar, and
// a footer with the time and a stop button.
QWidget *ToastNotification::buildProgressCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QColor tint = ToastCardChrome::tint(m_toast.style).resolved();
    // Only this kind shows a fraction, as a ring and a bar with a percentage; the other running
    // kind gets a spinner and no bar.
    const bool determinate = m_toast.style.kind == ToastStyle::Kind::progress;

    auto *header = new TapRow;
    header->setObjectName(QStringLiteral("toastHeader"));
    header->onTap = [this] { headerTapped(); };
    m_header = header;
    QHBoxLayout *headerRow = row(header, 8);
    if (determinate)
        headerRow->addWidget(new CircularProgressIndicator(m_toast.style.fraction, tint, 18, 2.5));
    else
        headerRow->addWidget(new ThinkingSpinner(16, 2, tint));
    auto *texts = new QWidget;
    QHBoxLayout *textRow = row(texts, 6);
    // The open card shows the whole message further down, so its header switches from the
    // message's headline to the title.
    const QString line = m_expanded ? m_toast.title : ToastTexts::headline(m_toast.message);
    auto *shimmer = new ShimmerText(
        line, ComponentStyle::font(13), ComponentStyle::secondary(), ComponentStyle::primary(), 2.2, 0.4);
    shimmer->setObjectName(QStringLiteral("headline"));
    shimmer->setAccessibleName(line);
    textRow->addWidget(shimmer);
    // The time is in the header when collapsed and in the footer when open, so each build
    // registers at most one label for refreshElapsed().
    if (!m_expanded && m_toast.startedAt) {
        textRow->addWidget(textLabel(QStringLiteral("·"), 13, ComponentStyle::secondary()));
        QLabel *timer = textLabel(elapsedNow(), 13, ComponentStyle::secondary(), true);
        timer->setObjectName(QStringLiteral("elapsed"));
        m_elapsedLabels << timer;
        textRow->addWidget(timer);
    }
    headerRow->addWidget(texts);
    // An open or uniform card can be wider than its header's content; the stretch then pushes the
    // stop button to the right edge. A natural collapsed card hugs its text.
    if (m_expanded || m_uniformWidth) {
        headerRow->addStretch(1);
        headerRow->addSpacing(8);
    }
    if (m_onCancel) {
        auto *stop = new ToastDismissButton;
        stop->setObjectName(QStringLiteral("headerStop"));
        connect(stop, &QAbstractButton::clicked, this, &ToastNotification::askToStop);
        headerRow->addWidget(stop);
    }
    column->addWidget(header);

    if (m_expanded) {
        auto *details = new QWidget;
        auto *detailColumn = new QVBoxLayout(details);
        detailColumn->setContentsMargins(0, 8, 0, 0);
        detailColumn->setSpacing(8);
        detailColumn->addWidget(new Divider);
        QLabel *message = wrappingLabel(m_toast.message.trimmed(), 12, ComponentStyle::secondary(), false);
        message->setObjectName(QStringLiteral("message"));
        detailColumn->addWidget(message);
        // Trimmed first, so output made only of spaces or line breaks counts as empty and gets no
        // scroll area.
        const QString output = m_toast.fullMessage.value_or(QString()).trimmed();
        // Steps take precedence: when there are any, the raw output is not shown.
        if (!m_toast.detailItems.isEmpty()) {
            auto *list = new QWidget;
            auto *listColumn = new QVBoxLayout(list);
            listColumn->setContentsMargins(0, 0, 0, 0);
            listColumn->setSpacing(8);
            for (const ToastDetailItem &item : m_toast.detailItems)
                listColumn->addWidget(detailRow(item));
            AutoHeightScroll *scroll = faceScroll(220, list);
            scroll->setObjectName(QStringLiteral("detailItems"));
            detailColumn->addWidget(scroll);
        } else if (!output.isEmpty()) {
            AutoHeightScroll *scroll = faceScroll(170, wrappingLabel(output, 12, ComponentStyle::primary(), true));
            scroll->setObjectName(QStringLiteral("output"));
            detailColumn->addWidget(scroll);
        }
        if (determinate) {
            auto *barRow = new QWidget;
            QHBoxLayout *bar = row(barRow, 8);
            auto *track = new QWidget;
            track->setObjectName(QStringLiteral("progressBar"));
            track->setFixedHeight(4);
            track->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // std::clamp does not remove NaN, so values that are not finite become 0 first. 1.2 is
            // held to 1 and reads 100%, while 0.426 reads 43%.
            const double fraction
                = std::isfinite(m_toast.style.fraction) ? std::clamp(m_toast.style.fraction, 0.0, 1.0) : 0;
            // The bar is a plain widget that this card paints through eventFilter(); the property
            // carries the fraction there.
            track->setProperty("fraction", fraction);
            track->installEventFilter(this);
            bar->addWidget(track, 1);
            QLabel *percent = textLabel(
                QLocale().toString(qRound(fraction * 100)) + QLatin1Char('%'), 12, ComponentStyle::primary(), true);
            percent->setObjectName(QStringLiteral("percentage"));
            bar->addWidget(percent);
            detailColumn->addWidget(barRow);
        }
        auto *footer = new QWidget;
        QHBoxLayout *footerRow = row(footer, 8);
        if (m_toast.startedAt) {
            footerRow->addWidget(textLabel(tr("Elapsed"), 11, ComponentStyle::secondary()));
            QLabel *timer = textLabel(elapsedNow(), 11, ComponentStyle::secondary(), true);
            timer->setObjectName(QStringLiteral("elapsed"));
            m_elapsedLabels << timer;
            footerRow->addWidget(timer);
        }
        footerRow->addStretch(1);
        if (m_onCancel) {
            auto *stop = new StyledButton(tr("Stop"), SecondaryButtonStyle(true, false, false));
            stop->setObjectName(QStringLiteral("footerStop"));
            stop->setSymbol(QStringLiteral("stop.fill"));
            connect(stop, &QPushButton::clicked, this, &ToastNotification::askToStop);
            footerRow->addWidget(stop);
        }
        // The footer has no parent until it is added to the column, so an unused one has to be
        // deleted by hand. It is kept when there is a time or a stop button to show.
        if (m_toast.startedAt || m_onCancel)
            detailColumn->addWidget(footer);
        else
            delete footer;
        column->addWidget(details);
    }
    return content;
}

// Paints the bar in place of the widget's own paint event, which returning true suppresses. The
// object name picks out the bar, and the cast relies on that name being given to a widget.
bool ToastNotification::eventFilter(QObject *watched, QEvent *event)
{
    // The progress bar: a track capsule with a fill at least 4 wide.
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("progressBar")) {
        auto *bar = static_cast<QWidget *>(watched);
        QPainter painter(bar);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(bar->rect());
        painter.setBrush(ToastCardChrome::trackColor(ComponentStyle::scheme()));
        painter.drawRoundedRect(track, 2, 2);
        const double fraction = bar->property("fraction").toDouble();
        QRectF fill = track;
        // A bar 300 wide is filled to 150 at 0.5. At 0.005 the share would be 1.5, so 4 is drawn,
        // enough for the rounded ends of radius 2; a fraction of 0 shows the same 4.
        fill.setWidth(std::max(4.0, track.width() * fraction));
        painter.setBrush(ToastCardChrome::tint(m_toast.style).resolved());
        painter.drawRoundedRect(fill, 2, 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// On a progress card, a primary action takes the place of opening and closing. An issue card
// always toggles.
void ToastNotification::headerTapped()
{
    if (m_isTucked)
        return;
    if (ToastCardChrome::shapeFor(m_toast.style) == Shape::progress) {
        if (m_toast.primaryAction) {
            m_toast.primaryAction();
            return;
        }
        setExpanded(!m_expanded);
        return;
    }
    // A card closed soon after copying opens again with the normal copy label. Both flags change
    // before the one rebuild() that shows them.
    m_copied = false;
    m_expanded = !m_expanded;
    rebuild();
}

// Puts the toast's text on the clipboard and shows the button as copied for two seconds. Each
// change of m_copied needs a rebuild, since the button's label, symbol and colour are chosen in
// buildIssueCard().
void ToastNotification::copy()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ToastTexts::copyText(m_toast));
    m_copied = true;
    rebuild();
    // With this card as its context, the timer's call is dropped if the card is destroyed first.
    QTimer::singleShot(2000, this, [this] {
        // A header tap in the meantime has already cleared the flag and rebuilt the card, so there
        // is nothing left to do.
        if (!m_copied)
            return;
        m_copied = false;
        rebuild();
    });
}

// Asks before cancelling, and both stop buttons lead here. While a dialog is already open a
// further click does nothing, so two questions cannot stack up.
void ToastNotification::askToStop()
{
    if (m_confirm || m_isTucked)
        return;
    auto *box = new QMessageBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowModality(Qt::WindowModal);
    box->setText(m_stopConfirmation.title);
    box->setInformativeText(m_stopConfirmation.message);
    QPushButton *stop = box->addButton(m_stopConfirmation.stopLabel, QMessageBox::DestructiveRole);
    stop->setObjectName(QStringLiteral("confirmStop"));
    QPushButton *keep = box->addButton(m_stopConfirmation.keepLabel, QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepGoing"));
    // Keep is both the default and the Escape button, so pressing Return or Escape on the open
    // dialog does not stop the work.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    // The dialog belongs to the window and is deleted later than the card asks, so its handler
    // checks that the card still exists. It reads m_onCancel at the click, so a callback removed
    // meanwhile is not run.
    QPointer<ToastNotification> self(this);
    connect(stop, &QPushButton::clicked, box, [self] {
        if (self && self->m_onCancel)
            self->m_onCancel();
    });
    m_confirm = box;
    // open() returns at once and the answer arrives through the button's signal, so no nested
    // event loop runs inside this click handler.
    box->open();
}

// Always counted from the start time rather than from timer ticks, so a late or missed tick does
// not make the clock drift.
QString ToastNotification::elapsedNow() const
{
    return m_toast.startedAt ? elapsedText(m_toast.startedAt->secsTo(QDateTime::currentDateTime())) : QString();
}

// Changes just the label texts, which leaves the rest of the content, such as a scroll position or
// a selection, as it is.
void ToastNotification::refreshElapsed()
{
    if (!m_toast.startedAt)
        return;
    const QString text = elapsedNow();
    for (const QPointer<QWidget> &label : m_elapsedLabels) {
        // A label that has been deleted gives a null pointer here, and the cast then yields null
        // and skips it.
        if (auto *timer = qobject_cast<QLabel *>(label.data()))
            timer->setText(text);
    }
}

} // namespace tessary
