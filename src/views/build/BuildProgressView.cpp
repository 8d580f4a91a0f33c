/*
 * Shows how a project build is going or how it ended, with the actions that fit the outcome. The
 * view keeps almost no state of its own: a change in one of the watched model fields calls
 * rebuild, which throws the content away and makes the header, checklist, output section and
 * action bar again. rebuild settles m_state and m_showOutput first, because the make functions
 * read them. The buttons call the model, the two callbacks, or the helpers that start an editor or
 * a terminal, and those helpers report failure as a toast.
 */
#include "views/build/BuildProgressView.h"

#include "core/FireAndForget.h"
#include "core/Log.h"
#include "core/RawValue.h"
#include "models/ModelContext.h"
#include "models/PreferredEditor.h"
#include "platform/UserDefaults.h"
#include "services/creation/ProjectCreationViewModel.h"
#include "services/toasts/ToastService.h"
#include "ui/components/AssetIcon.h"
#include "ui/components/Divider.h"
#include "ui/components/FileManagerReveal.h"
#include "ui/components/ScrollViewWithThinIndicator.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TerminalOutputView.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/styles/FocusablePlainButtonStyle.h"
#include "ui/styles/PrimaryButtonStyle.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/styles/TextLink.h"
#include "ui/tokens/PlatformColors.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"
#include "views/build/BuildOutputFollower.h"
#include "views/build/BuildViewStyle.h"
#include "views/build/ProvisioningChecklist.h"

#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace tessary {

namespace {

using Field = ProjectCreationViewModel::Field;
using State = BuildProgressView::DisplayState;

const QString category = QStringLiteral("Project Creation");

// The three end states use the theme's status colours. Neutral falls through to a nearly grey pair
// with one hue and saturation, which differs in brightness alone.
DynamicColor tint(State state)
{
    switch (state) {
    case State::ready:
        return Theme::successColor();
    case State::failed:
        return Theme::dangerColor();
    case State::cancelled:
        return Theme::warningColor();
    case State::neutral:
        break;
    }
    return DynamicColor(QColor::fromHsvF(0.6111f, 0.04f, 0.44f), QColor::fromHsvF(0.6111f, 0.04f, 0.87f));
}

// The badge's circles and glow in the state's tint, brought in line with the active theme.
QColor badgeColour(State state)
{
    // Tries the closest match first: the theme's replacement for this very colour, then a status
    // tint picked by hue, saturation and brightness. If neither exists, or the colour has no
    // dark-appearance values to compare, the base tint is used as it is.
    const DynamicColor base = tint(state);
    const std::optional<Theme::Hsba> dark = Theme::darkAppearanceHSB(base);
    if (!dark)
        return base.resolved();
    if (const auto themed = Theme::themedStatusColor(base))
        return themed->resolved();
    if (const auto matching = Theme::statusTintMatching(dark->hsb.hue, dark->hsb.saturation, dark->hsb.brightness))
        return matching->resolved();
    return base.resolved();
}

// The status badge: two soft circles with a glow behind the state's glyph or the spinner.
class StatusBadge : public QWidget
{
public:
    explicit StatusBadge(State state, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_state(state)
    {
        // The circle is 68 across with 24 on each side for the glow, 116 in all. The widest glow
        // ring has radius 34 + 18 * 0.6 = 44.8, so it fits in that square.
        setFixedSize(68 + 2 * 24, 68 + 2 * 24);
        auto *layout = new QVBoxLayout(this);
        // The top margin is 8 smaller than the bottom one, which puts the glyph's centre at 20 +
        // 34 = 54. That must agree with the centre used in paintEvent, or the glyph slips out of
        // the circles.
        layout->setContentsMargins(24, 20, 24, 28);
        QWidget *glyph = nullptr;
        switch (state) {
        case State::ready:
            glyph = new SymbolView(QStringLiteral("checkmark"), 22, tint(state).resolved());
            break;
        case State::failed:
            glyph = new SymbolView(QStringLiteral("xmark"), 22, tint(state).resolved());
            break;
        case State::cancelled:
            glyph = new SymbolView(QStringLiteral("stop.fill"), 20, tint(state).resolved());
            break;
        case State::neutral:
            glyph = new ThinkingSpinner(16, 2, QColor::fromHsvF(0.6111f, 0.03f, 0.72f));
            break;
        }
        layout->addWidget(glyph, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = badgeColour(m_state);
        // The vertical centre is 24 + 34 - 4 = 54: the badge sits 4 above the middle of the
        // widget, leaving room below for the lowered glow.
        const QPointF centre(width() / 2.0, 24 + 34 - 4);
        // The glow: soft rings fading outwards, 4 points lower than the badge.
        for (int ring = 18; ring > 0; ring -= 2) {
            QColor glow = colour;
            // The rings go from the largest to the smallest and grow stronger: ring 18 gets 2/18
            // of the peak opacity of 0.03, ring 2 gets all of it. The layers overlap, so the glow
            // is densest near the badge.
            glow.setAlphaF(0.25f * 0.12f * float(18 - ring + 2) / 18.0f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(centre + QPointF(0, 4), 34.0 + ring * 0.6, 34.0 + ring * 0.6);
        }
        QColor outer = colour;
        outer.setAlphaF(0.08f);
        QColor inner = colour;
        inner.setAlphaF(0.16f);
        // The window colour goes down first to cover the glow inside the badge; without it the
        // rings would show through the two translucent circles.
        painter.setBrush(Theme::windowBackground());
        painter.drawEllipse(centre, 34.0, 34.0);
        painter.setBrush(outer);
        painter.drawEllipse(centre, 34.0, 34.0);
        painter.setBrush(inner);
        painter.drawEllipse(centre, 26.0, 26.0);
    }

private:
    State m_state;
};

// A result card: an icon over a short title, on the field colour with a hairline border and a hover
// fill; a button that takes keyboard focus.
class ResultActionCard : public QPushButton
{
public:
    ResultActionCard(const QString &title, QWidget *icon, QWidget *parent = nullptr)
        : QPushButton(parent)
    {
        // paintEvent does not draw this text, the child label does. It is set all the same because
        // cardTitles recognises the cards' titles by it.
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 14, 8, 14);
        column->setSpacing(8);
        auto *iconBox = new QWidget;
        iconBox->setFixedHeight(24);
        auto *iconLayout = new QHBoxLayout(iconBox);
        iconLayout->setContentsMargins(0, 0, 0, 0);
        iconLayout->addWidget(icon, 0, Qt::AlignCenter);
        // The icon box and the label let the mouse through, so that clicks anywhere on the card
        // reach the button itself.
        iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(iconBox);
        auto *label = BuildViewStyle::label(title, BuildViewStyle::font(12), BuildViewStyle::primaryText());
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }

    // QPushButton works out its size from its own text and icon and ignores a layout placed inside
    // it. Taking the height from the layout keeps the icon and the title from being cut off.
    QSize sizeHint() const override { return { 120, layout()->sizeHint().height() }; }
    QSize minimumSizeHint() const override { return { 60, layout()->sizeHint().height() }; }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        // The card paints its own hover fill, so entering and leaving must each ask for a repaint.
        m_hovered = true;
        update();
        QPushButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        m_hovered = false;
        update();
        QPushButton::leaveEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // While pressed, the card's background and border shrink by 3 percent. Moving the origin
        // to the centre and back makes them shrink evenly towards the middle; scaling alone would
        // pull them to the top left corner.
        const qreal scale = isDown() ? 0.97 : 1.0;
        painter.translate(rect().center());
        painter.scale(scale, scale);
        painter.translate(-rect().center());
        // The half-pixel inset keeps the one-pixel border inside the widget; a line centred on the
        // very edge would lose its outer half.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::controlBackground());
        painter.drawRoundedRect(shape, 8, 8);
        // The hover fill goes over the base colour and under the border, so the outline stays
        // crisp in both states.
        if (m_hovered) {
            painter.setBrush(Theme::hoverFill(Theme::effectiveColorScheme()));
            painter.drawRoundedRect(shape, 8, 8);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(hasFocus() && hasVisibleFocus() ? Theme::accent() : Theme::border(), 1));
        painter.drawRoundedRect(shape, 8, 8);
    }

private:
    bool hasVisibleFocus() const { return focusPolicy() != Qt::NoFocus; }

    bool m_hovered = false;
};

// Fills the action bar like the build footer does. The colour is looked up at each paint, so a
// theme change shows with the next repaint.
class ActionBarBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), PlatformColors::ultraThinMaterial(Theme::effectiveColorScheme()));
    }
};

// A missing or unknown stored value falls back to VS Code. Nothing is cached: the card's title
// uses the value read during rebuild, and openInEditor reads it again on the click.
PreferredEditor preferredEditor()
{
    const QString stored = UserDefaults::standard().string(QStringLiteral("preferredEditor")).value_or(QString());
    return fromRawValue<PreferredEditor>(stored).value_or(PreferredEditor::vscode);
}

// The program that opens each editor on this computer.
QStringList editorCommands(PreferredEditor editor)
{
    switch (editor) {
    case PreferredEditor::vscode:
        return { QStringLiteral("code") };
    case PreferredEditor::cursor:
        return { QStringLiteral("cursor") };
    case PreferredEditor::zed:
        // Some editors go by different command names on different systems. openInEditor tries the
        // names in this order and stops at the first that starts.
        return { QStringLiteral("zed"), QStringLiteral("zeditor") };
    case PreferredEditor::phpstorm:
        return { QStringLiteral("phpstorm"), QStringLiteral("phpstorm.sh") };
    case PreferredEditor::sublime:
        return { QStringLiteral("subl"), QStringLiteral("sublime_text") };
    // No command is listed for these two, so openInEditor gets an empty list and goes straight to
    // its error message.
    case PreferredEditor::xcode:
    case PreferredEditor::terminal:
        break;
    }
    return {};
}

void showError(const QString &title, const QString &message)
{
    ToastService::shared().show(Toast(title, message, ToastStyle::error()));
}

} // namespace

// Either callback may be empty, and each is checked before it is called. context may be null as
// well; addToProjects then asks the model for its own.
BuildProgressView::BuildProgressView(ProjectCreationViewModel &model, ModelContext *context,
    std::function<void()> onDismiss, std::function<void()> onCreateAnother, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_context(context)
    , m_onDismiss(std::move(onDismiss))
    , m_onCreateAnother(std::move(onCreateAnother))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // These fields feed something the view displays. Other changes are ignored, because a rebuild
    // makes all the widgets again. A new part of the view that reads another model field needs
    // that field added to this list.
    connect(&m_model, &ProjectCreationViewModel::changed, this, [this](Field field) {
        switch (field) {
        case Field::buildState:
        case Field::steps:
        case Field::terminalOutput:
        case Field::draftProject:
        case Field::createdPaths:
        case Field::configuration:
            rebuild();
            break;
        default:
            break;
        }
    });
    rebuild();
}

BuildProgressView::DisplayState BuildProgressView::displayState(const ProjectCreationViewModel &model)
{
    // Just the three finished outcomes have a look of their own. Everything else, a running build
    // included, counts as neutral, which means the spinner and no action bar.
    switch (model.buildState().which()) {
    case BuildState::Case::completed:
        return State::ready;
    case BuildState::Case::failed:
        return State::failed;
    case BuildState::Case::cancelled:
        return State::cancelled;
    default:
        break;
    }
    return State::neutral;
}

QString BuildProgressView::nameDomain(const ProjectCreationViewModel &model)
{
    // This is the text shown under the title. When it appears as a link, the address that opens
    // comes from siteAddress.
    return slugify(model.configuration().projectName) + QStringLiteral(".test");
}

QString BuildProgressView::siteAddress(const ProjectCreationViewModel &model)
{
    const BuildConfiguration &configuration = model.configuration();
    // Default settings stand in when the configuration has none, so the function still returns an
    // address. The callers use it only where linking is switched on.
    const BuildConfiguration::HerdSettings herd
        = configuration.herdSettings.value_or(BuildConfiguration::HerdSettings {});
    return QStringLiteral("http://") + herd.domain(configuration.projectName);
}

QString BuildProgressView::titleText() const
{
    return m_title ? m_title->text() : QString();
}

QString BuildProgressView::lineText() const
{
    // makeHeader sets either m_link or m_line, never both. The cast relies on m_link holding
    // nothing but the TextLink stored there.
    if (m_link)
        return static_cast<TextLink *>(m_link)->text();
    return m_line ? m_line->text() : QString();
}

bool BuildProgressView::showsOutputToggle() const
{
    return m_outputToggle != nullptr;
}

StyledButton *BuildProgressView::button(const QString &title) const
{
    // Unlike the footer's lookup, this one does not test visibility: rebuild creates just the
    // buttons that belong to the current state. The result is null when none has the title.
    for (StyledButton *candidate : findChildren<StyledButton *>()) {
        if (candidate->text() == title)
            return candidate;
    }
    return nullptr;
}

QStringList BuildProgressView::cardTitles() const
{
    QStringList titles;
    for (QPushButton *card : findChildren<QPushButton *>()) {
        // ResultActionCard has no Q_OBJECT macro, so findChildren and qobject_cast cannot single
        // it out. The search takes all push buttons and a dynamic_cast leaves out the rest.
        if (dynamic_cast<ResultActionCard *>(card))
            titles.append(card->text());
    }
    return titles;
}

QString BuildProgressView::partialFilesNote() const
{
    // The note exists only after a cancelled build that had created paths; otherwise the result is
    // empty.
    return m_note ? m_note->text() : QString();
}

void BuildProgressView::rebuild()
{
    const State state = displayState(m_model);
    // The default applies on the first build and when the state changes, not on each rebuild. If
    // the user hides the output of a failed build, a later change to the steps rebuilds the view
    // and the output stays hidden.
    if (!m_appeared || state != m_state) {
        // The output opens by itself where the user will want to read why.
        m_showOutput = state == State::failed || state == State::cancelled;
        m_appeared = true;
    }
    // Must be set before the make functions run: makeHeader and makeActionBar choose their content
    // by it.
    m_state = state;
    delete m_content;
    // These pointed into the old content. They are cleared because the make functions set only the
    // ones that the new state needs; the accessors read null as not shown.
    m_title = nullptr;
    m_line = nullptr;
    m_link = nullptr;
    m_checklist = nullptr;
    m_outputToggle = nullptr;
    m_output = nullptr;
    m_note = nullptr;

    m_content = new QWidget(this);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    auto *scroll = new ScrollViewWithThinIndicator(Qt::Vertical, true, true, 10, 10);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    // This stretch and its twin at the end centre a short page vertically. Once the content is
    // taller than the window they shrink to nothing and the page scrolls.
    pageLayout->addStretch(1);
    auto *column = new QWidget;
    // The contents get up to 440; the column's own side margins of 24 bring the limit to 488.
    column->setMaximumWidth(440 + 2 * 24);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 0, 24, 0);
    columnLayout->setSpacing(24);
    columnLayout->addWidget(makeHeader());
    m_checklist = new ProvisioningChecklist(m_model.steps(), state == State::ready, true);
    columnLayout->addWidget(m_checklist);
    if (QWidget *output = makeOutputSection())
        columnLayout->addWidget(output);
    // As wide as the page allows up to its limit, centred.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // The large stretch gives the column nearly all the width until it reaches its maximum, and
    // the side stretches share what is left. With 752 available the column takes 488 and each side
    // 132.
    centred->addWidget(column, 1000);
    centred->addStretch(1);
    pageLayout->addLayout(centred);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    BuildViewStyle::fillWithWindowBackground(scroll->viewport());
    BuildViewStyle::fillWithWindowBackground(page);
    content->addWidget(scroll, 1);
    // There is no bar while the build is neutral, and the divider is left out with it.
    if (QWidget *bar = makeActionBar()) {
        content->addWidget(new Divider);
        content->addWidget(bar);
    }
    m_layout->addWidget(m_content);
}

QWidget *BuildProgressView::makeHeader()
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new StatusBadge(m_state), 0, Qt::AlignHCenter);
    QString title;
    switch (m_state) {
    case State::ready:
        title = tr("Ready");
        break;
    case State::failed:
        title = tr("Build failed");
        break;
    case State::cancelled:
        title = tr("Cancelled");
        break;
    case State::neutral:
        title = tr("Setting up your project");
        break;
    }
    m_title = BuildViewStyle::label(title, BuildViewStyle::font(20), BuildViewStyle::primaryText());
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);

    // The message is read from the build state itself, since m_state keeps only the kind of
    // outcome. A failed build supplies errorMessage, a cancelled one reason.
    const BuildState state = m_model.buildState();
    if (m_state == State::failed || m_state == State::cancelled) {
        m_line = BuildViewStyle::label(m_state == State::failed ? state.errorMessage() : state.reason(),
            BuildViewStyle::font(13), BuildViewStyle::secondaryText(), nullptr, true);
        m_line->setAlignment(Qt::AlignCenter);
        // Lets the user select and copy the error or the reason.
        m_line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(m_line);
    } else if (const auto &herd = m_model.configuration().herdSettings; herd && herd->linkToHerd) {
        auto *link = new TextLink(nameDomain(m_model));
        link->setTitleFont(BuildViewStyle::monospacedFont(13));
        link->setTruncationMode(Qt::ElideRight);
        link->setHoverSymbol(QStringLiteral("arrow.up.right"));
        link->setToolTip(tr("Open in browser"));
        // The address is copied into the handler. It cannot go stale, because a change to the
        // configuration rebuilds the header along with the link.
        const QString address = siteAddress(m_model);
        connect(link, &QAbstractButton::clicked, this, [address] { QDesktopServices::openUrl(QUrl(address)); });
        m_link = link;
        column->addWidget(link, 0, Qt::AlignHCenter);
    } else {
        // Without a linked site there is nothing to open, so the same name appears as plain text.
        m_line = BuildViewStyle::label(
            nameDomain(m_model), BuildViewStyle::monospacedFont(13), BuildViewStyle::secondaryText());
        m_line->setAlignment(Qt::AlignCenter);
        column->addWidget(m_line);
    }
    return header;
}

QWidget *BuildProgressView::makeOutputSection()
{
    const QString output = m_model.terminalOutput();
    // Without output there is no toggle either, and rebuild adds no section. Output that arrives
    // later causes a rebuild, which brings the section in.
    if (output.isEmpty())
        return nullptr;
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *toggle = new StyledButton(
        m_showOutput ? tr("Hide output") : tr("Show output"), FocusablePlainButtonStyle(6, 3), section);
    toggle->setSymbol(m_showOutput ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 11);
    connect(toggle, &QPushButton::clicked, this, &BuildProgressView::toggleOutput);
    m_outputToggle = toggle;
    column->addWidget(toggle, 0, Qt::AlignLeft);
    // The transcript is split into lines only while it is shown; a closed section costs no more
    // than the toggle button.
    if (m_showOutput) {
        m_output = new TerminalOutputView(tr("Terminal"), 220, false, false, section);
        // Each rebuild starts with an empty output view, so the whole transcript is converted,
        // including an unfinished last line. There is no earlier position to follow on from.
        m_output->setLines(BuildOutputFollower::lines(output));
        column->addWidget(m_output);
    }
    return section;
}

QWidget *BuildProgressView::makeActionBar()
{
    // Returning here means that the neutral case in the switch below is never reached with a bar
    // in hand.
    if (m_state == State::neutral)
        return nullptr;
    auto *bar = new ActionBarBackground;
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // The handler that reveals the folder keeps a copy of this path, while openInEditor and
    // openTerminal ask the model again when clicked.
    const QString folder = m_model.configuration().projectFolderPath();

    switch (m_state) {
    case State::ready: {
        auto *cards = new QHBoxLayout;
        cards->setSpacing(12);
        auto *finder = new ResultActionCard(
            tr("Open in File Manager"), new SymbolView(QStringLiteral("folder"), 17, BuildViewStyle::secondaryText()));
        connect(finder, &QPushButton::clicked, this, [folder] { FileManagerReveal::reveal(folder); });
        // Equal stretch factors share the width evenly between the cards, whether there are two or
        // three.
        cards->addWidget(finder, 1);
        const PreferredEditor editor = preferredEditor();
        auto *editorCard = new ResultActionCard(tr("Open in %1").arg(shortName(editor)), AssetIcon::editor(editor, 20));
        connect(editorCard, &QPushButton::clicked, this, &BuildProgressView::openInEditor);
        cards->addWidget(editorCard, 1);
        // The same condition decides on the link in the header, so the card and the link appear
        // together.
        if (const auto &herd = m_model.configuration().herdSettings; herd && herd->linkToHerd) {
            auto *browser = new ResultActionCard(
                tr("Open in Browser"), new SymbolView(QStringLiteral("safari"), 17, BuildViewStyle::secondaryText()));
            const QString address = siteAddress(m_model);
            connect(browser, &QPushButton::clicked, this, [address] { QDesktopServices::openUrl(QUrl(address)); });
            cards->addWidget(browser, 1);
        }
        column->addLayout(cards);
        column->addWidget(new Divider);
        auto *another = new StyledButton(tr("Create Another"), SecondaryButtonStyle(true));
        connect(another, &QPushButton::clicked, this, [this] {
            if (m_onCreateAnother)
                m_onCreateAnother();
        });
        row->addWidget(another);
        row->addStretch(1);
        // Just the title depends on the draft project; both versions run addToProjects.
        auto *done
            = new StyledButton(m_model.draftProject() ? tr("Done") : tr("Add to Projects"), PrimaryButtonStyle(true));
        done->setDefault(true);
        done->setAutoDefault(true);
        connect(done, &QPushButton::clicked, this, &BuildProgressView::addToProjects);
        // Return and the keypad's Enter are separate keys in Qt, so each needs a shortcut. They
        // belong to the bar and disappear with it on the next rebuild, which keeps them out of the
        // other states.
        auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), bar);
        connect(enter, &QShortcut::activated, done, &QPushButton::click);
        auto *keypadEnter = new QShortcut(QKeySequence(Qt::Key_Enter), bar);
        connect(keypadEnter, &QShortcut::activated, done, &QPushButton::click);
        row->addWidget(done);
        break;
    }
    case State::failed: {
        auto *close = new StyledButton(tr("Close"), SecondaryButtonStyle(true));
        connect(close, &QPushButton::clicked, this, [this] {
            if (m_onDismiss)
                m_onDismiss();
        });
        // Escape presses the Close button, so the key and the mouse take the same path. Like the
        // button, it exists in the failed state and not in the cancelled one.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), bar);
        connect(escape, &QShortcut::activated, close, &QPushButton::click);
        row->addWidget(close);
        auto *startOver = new StyledButton(tr("Start Over"), SecondaryButtonStyle(true));
        connect(startOver, &QPushButton::clicked, this, [this] { m_model.startOver(); });
        row->addWidget(startOver);
        auto *terminal = new StyledButton(tr("Open in Terminal"), SecondaryButtonStyle(true));
        terminal->setSymbol(QStringLiteral("terminal"));
        connect(terminal, &QPushButton::clicked, this, &BuildProgressView::openTerminal);
        row->addWidget(terminal);
        row->addStretch(1);
        auto *retry = new StyledButton(tr("Retry from Failed Step"), PrimaryButtonStyle(true));
        // The handler checks the guarded pointer first, so a click after the model is destroyed
        // does nothing.
        QPointer<ProjectCreationViewModel> model(&m_model);
        connect(retry, &QPushButton::clicked, this, [model] {
            if (model)
                fireAndForget(model->retryFromFailedStep());
        });
        row->addWidget(retry);
        break;
    }
    case State::cancelled: {
        // The note is left out when the build was cancelled before it created anything. It names
        // the last part of the folder path: /work/blog is shown as blog.
        if (!m_model.createdPaths().isEmpty()) {
            m_note = BuildViewStyle::label(tr("Partial files kept at %1").arg(QFileInfo(folder).fileName()),
                BuildViewStyle::font(10), BuildViewStyle::secondaryText());
            row->addWidget(m_note);
        }
        row->addStretch(1);
        auto *startOver = new StyledButton(tr("Start Over"), SecondaryButtonStyle(true));
        connect(startOver, &QPushButton::clicked, this, [this] { m_model.startOver(); });
        row->addWidget(startOver);
        auto *close = new StyledButton(tr("Close"), PrimaryButtonStyle(true));
        connect(close, &QPushButton::clicked, this, [this] {
            if (m_onDismiss)
                m_onDismiss();
        });
        row->addWidget(close);
        break;
    }
    case State::neutral:
        break;
    }
    // Added last, so that in the ready state the row comes below the cards and the divider. In the
    // other states it is all the bar contains.
    column->addLayout(row);
    return bar;
}

void BuildProgressView::addToProjects()
{
    // The context passed to the constructor wins over the model's own. With neither, nothing is
    // finalised, and the view stays open with the error shown.
    ModelContext *context = m_context ? m_context : m_model.modelContext();
    if (!context) {
        showError(tr("Couldn't add the project"), tr("There is no project store to add it to."));
        return;
    }
    m_model.finalizeProject(*context);
    // Finalising logs a failed save and leaves the changes pending; they are written here, or the
    // reason is shown, before the sheet may close. A second press tries the save again.
    if (context->hasChanges()) {
        if (const auto saved = context->save(); !saved) {
            Log::error(category, QStringLiteral("Failed to save project: ") + saved.error().message());
            showError(tr("Couldn't add the project"), saved.error().message());
            return;
        }
    }
    // Reached only when nothing is left to save or the save succeeded; the failure paths above
    // return first, so the user can try again.
    if (m_onDismiss)
        m_onDismiss();
}

void BuildProgressView::toggleOutput()
{
    // The flag must change before rebuild, which builds the section from it. As long as the build
    // state is the same, rebuild keeps the new value.
    m_showOutput = !m_showOutput;
    rebuild();
}

void BuildProgressView::openInEditor()
{
    const QString folder = m_model.configuration().projectFolderPath();
    const PreferredEditor editor = preferredEditor();
    for (const QString &command : editorCommands(editor)) {
        const QString program = QStandardPaths::findExecutable(command);
        // The folder is passed twice: as the argument to open and as the working directory. If a
        // program is found but does not start, the loop goes on to the next name.
        if (!program.isEmpty() && QProcess::startDetached(program, { folder }, folder))
            return;
    }
    // Reached when no listed command was found or could be started. The log records which editor
    // was wanted; the toast tells the user what to do.
    Log::warning(QStringLiteral("Quick Actions"), QStringLiteral("Editor not found: ") + bundleIdentifier(editor));
    showError(tr("Editor isn't installed"), tr("Pick an installed editor from the editor menu or in Settings."));
}

void BuildProgressView::openTerminal()
{
    const QString folder = m_model.configuration().projectFolderPath();
    // The Debian-style alias for the user's chosen terminal comes first, then particular programs
    // as fallbacks.
    for (const QString &command : { QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"),
             QStringLiteral("konsole"), QStringLiteral("xterm") }) {
        const QString program = QStandardPaths::findExecutable(command);
        // No arguments are passed, since the programs differ in their options. The working
        // directory alone is what puts the shell in the project folder.
        if (!program.isEmpty() && QProcess::startDetached(program, {}, folder))
            return;
    }
    showError(tr("No terminal found"), tr("Install a terminal program to open the project folder in it."));
}

} // namespace tessary
