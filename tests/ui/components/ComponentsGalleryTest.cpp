/*
 * Renders one page of sample components in the light and the dark scheme and saves each as a PNG
 * for people to look at. The test sets the scheme, then has makePage() build, show and hover a
 * fresh page, and grabs it. That order matters, because some colours are copied into palettes
 * while the page is built. Inputs that would change with time are pinned where possible, so that
 * pictures from different runs can be compared. The assertions cover only the folder, the saving
 * and the width, not how the components look.
 */
#include "ComponentTest.h"

#include "ui/components/ActionBar.h"
#include "ui/components/Badge.h"
#include "ui/components/BrowseInput.h"
#include "ui/components/CheckboxGlyph.h"
#include "ui/components/ComponentStyle.h"
#include "ui/components/CopyButton.h"
#include "ui/components/DetailRow.h"
#include "ui/components/EmptyState.h"
#include "ui/components/EmptyStateBorder.h"
#include "ui/components/FlowLayout.h"
#include "ui/components/HoverIconButton.h"
#include "ui/components/InfoRow.h"
#include "ui/components/PathHoverChip.h"
#include "ui/components/RoundedSection.h"
#include "ui/components/RowHover.h"
#include "ui/components/SectionHeader.h"
#include "ui/components/SegmentedPills.h"
#include "ui/components/ShimmerText.h"
#include "ui/components/ShortcutKey.h"
#include "ui/components/SlidingNumber.h"
#include "ui/components/StatusDotPill.h"
#include "ui/components/TerminalOutputView.h"
#include "ui/components/ThinkingSpinner.h"
#include "ui/components/TimeAgoLabel.h"
#include "ui/components/TimelineHeaderLabel.h"
#include "ui/components/UnderlineTabBar.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace tessary;

namespace {

// Returns a host without a parent; it passes to the page's tree when the caller adds it to a
// layout or hands it to a component. The widgets become the host's children in the same way.
QWidget *row(const QList<QWidget *> &widgets, int spacing = 10)
{
    auto *host = new QWidget;
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the widgets stay together on the left instead of
    // spreading across the column.
    layout->addStretch(1);
    return host;
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(ComponentStyle::font(11, QFont::DemiBold));
    QPalette palette = label->palette();
    // The palette stores the colour as it is at this moment, so a caption has to be made after the
    // scheme is set.
    palette.setColor(QPalette::WindowText, ComponentStyle::tertiary());
    label->setPalette(palette);
    return label;
}

// Sends the enter event without moving the pointer, which lets several widgets look hovered in one
// picture. The widget must already be laid out, or its centre would be taken from a stale size.
void hover(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

QList<TerminalOutputLine> sampleOutput()
{
    using Type = TerminalOutputLine::OutputType;
    // A fixed time keeps the timestamps equal from run to run. The lines mix system, stdout and
    // stderr, and one has over a hundred characters to show how a view fits long text.
    const QDateTime at(QDate(2026, 3, 5), QTime(15, 7, 9));
    return {
        { TerminalOutputLine::newId(), QStringLiteral("$ composer install --no-interaction"), Type::system, at },
        { TerminalOutputLine::newId(), QStringLiteral("Installing dependencies from lock file (including require-dev)"),
            Type::stdout, at },
        { TerminalOutputLine::newId(),
            QStringLiteral("Package operations: 112 installs, 0 updates, 0 removals - downloading laravel/framework "
                           "(v11.9.2) and its dependencies from the mirror"),
            Type::stdout, at },
        { TerminalOutputLine::newId(), QStringLiteral("Warning: The lock file is not up to date with composer.json"),
            Type::stderr, at },
        { TerminalOutputLine::newId(), QStringLiteral("Generating optimized autoload files"), Type::stdout, at },
    };
}

// The page of every component, laid out as a screen would use them.
std::unique_ptr<QWidget> makePage()
{
    // The caller owns the page, and through it the widgets created below with plain new: each gets
    // a parent when its layout or host takes it in.
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Theme::windowBackground());
    palette.setColor(QPalette::WindowText, ComponentStyle::primary());
    page->setPalette(palette);
    auto *grid = new QGridLayout(page.get());
    grid->setContentsMargins(24, 20, 24, 24);
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(8);
    // Two independent columns in one grid row. Top alignment keeps the shorter column from being
    // centred against the taller one.
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(8);
    right->setSpacing(8);
    grid->addLayout(left, 0, 0, Qt::AlignTop);
    grid->addLayout(right, 0, 1, Qt::AlignTop);
    // The minimum widths, the gap and the side margins add up to 430 + 470 + 36 + 48 = 984 pixels,
    // just under the 1000 the page is widened to at the end.
    grid->setColumnMinimumWidth(0, 430);
    grid->setColumnMinimumWidth(1, 470);

    left->addWidget(new SectionHeader(
        QStringLiteral("Projects"), 12, QStringLiteral("sites"), QStringLiteral("3 running"), QMargins(0, 0, 0, 4)));

    // The tabs differ in their number (0, 3 and 12), their optional third text and their flags, so
    // the variants can be compared side by side.
    auto *tabs = new UnderlineTabBar(
        { { "overview", "Overview", {}, 0, false, false }, { "commands", "Commands", "terminal", 3, false, false },
            { "logs", "Logs", {}, 12, false, false }, { "env", ".env", {}, 0, true, true } },
        QStringLiteral("commands"), 24, true, 0);
    left->addWidget(tabs);
    left->addWidget(caption(QStringLiteral("Badges")));
    QList<QWidget *> fixed;
    for (const auto &[kind, title] : QList<std::pair<BadgeStyle::Kind, QString>> {
             { BadgeStyle::Kind::primary, "Primary" }, { BadgeStyle::Kind::secondary, "Secondary" },
             { BadgeStyle::Kind::success, "Success" }, { BadgeStyle::Kind::warning, "Warning" },
             { BadgeStyle::Kind::error, "Error" }, { BadgeStyle::Kind::info, "Info" } })
        fixed.append(new Badge(title, QString(), BadgeStyle::fixed(kind)));
    left->addWidget(row(fixed, 6));
    auto *small
        = new Badge(QStringLiteral("PHP 8.3"), QStringLiteral("cube"), BadgeStyle::fixed(BadgeStyle::Kind::secondary));
    small->setSize(Badge::Size::small);
    auto *rounded = new Badge(
        QStringLiteral("main"), QStringLiteral("arrow.triangle.branch"), BadgeStyle::fixed(BadgeStyle::Kind::info));
    rounded->setShape(Badge::Shape::roundedRect);
    auto *solid = new Badge(QStringLiteral("New"), QString(), BadgeStyle::solid(Theme::accent()));
    auto *gradient
        = new Badge(QStringLiteral("Pro"), QString(), BadgeStyle::gradient({ QColor(0x8b5cf6), QColor(0xec4899) }));
    left->addWidget(row({ Badge::statusChip(QStringLiteral("Running"), Theme::successColor()),
                            Badge::statusChip(QStringLiteral("Deploying"), DynamicColor(QColor(0, 90, 255))), small,
                            rounded, solid, gradient },
        6));
    // The numbers run from one digit to three and use all three sizes named here, which shows how
    // the badge grows with its content.
    left->addWidget(row({ new Badge(3, BadgeStyle::fixed(BadgeStyle::Kind::error), Badge::Size::small),
                            new Badge(9, BadgeStyle::fixed(BadgeStyle::Kind::primary), Badge::Size::regular),
                            new Badge(42, BadgeStyle::fixed(BadgeStyle::Kind::secondary), Badge::Size::regular),
                            new Badge(250, BadgeStyle::solid(Theme::dangerColor()), Badge::Size::large) },
        6));

    left->addWidget(caption(QStringLiteral("Status dot pills")));
    left->addWidget(row(
        { new StatusDotPill(QStringLiteral("Healthy"), Theme::successColor(), ComponentStyle::font(11), false),
            new StatusDotPill(QStringLiteral("Slow"), Theme::warningColor(), ComponentStyle::font(11), true),
            new StatusDotPill(QStringLiteral("Port 8080 in use"), Theme::dangerColor(), ComponentStyle::font(11), true),
            new StatusDotPill(
                QStringLiteral("Custom"), DynamicColor(QColor(0, 0, 255)), ComponentStyle::font(11), false) },
        6));

    left->addWidget(caption(QStringLiteral("Segmented pills")));
    // The last entry has its flag off while the others have it on, so both looks appear in one
    // control. The selection is given by id, not by title.
    left->addWidget(new SegmentedPills(
        { { "daily", "Daily", {}, true }, { "weekly", "Weekly", {}, true }, { "monthly", "Monthly", {}, false } },
        QStringLiteral("weekly"), SegmentedPills::Style::regular));
    left->addWidget(
        row({ new SegmentedPills({ { "local", "Local", "folder", true }, { "remote", "Remote", "server.rack", true } },
            QStringLiteral("local"), SegmentedPills::Style::compact) }));

    left->addWidget(caption(QStringLiteral("Checkbox, spinner, number, time")));
    auto *disabledBox = new CheckboxGlyph(true, 14);
    disabledBox->setEnabled(false);
    auto *spinner = new ThinkingSpinner(16, 2, Theme::accent());
    // A fixed rotation, like the fixed shimmer clock below, keeps the moment of the grab from
    // deciding what is drawn.
    spinner->setRotation(0);
    auto *number = new SlidingNumber(1207, ComponentStyle::font(15, QFont::DemiBold), ComponentStyle::primary(), 5);
    auto *shimmer = new ShimmerText(QStringLiteral("Building assets..."), ComponentStyle::font(12),
        ComponentStyle::secondary(), ComponentStyle::primary(), 2, 0.3);
    shimmer->setClockOverride(1.0);
    // The age is measured from the current time, so this date has to move along with it: 3 * 3600
    // = 10800 seconds back gives the same three hours on every run. A fixed date would age.
    auto *ago = new TimeAgoLabel(QDateTime::currentDateTime().addSecs(-3 * 3600), true, ComponentStyle::font(11));
    left->addWidget(row({ new CheckboxGlyph(true, 14), new CheckboxGlyph(false, 14), disabledBox,
        new CheckboxGlyph(true, 12), spinner, number, shimmer, ago }));

    left->addWidget(caption(QStringLiteral("Shortcut keys and a hovered row")));
    // Stays a plain label for now; its hover behaviour is attached near the end, once the page is
    // on screen.
    auto *hoveredRow = new QLabel(QStringLiteral("Deploy to production"));
    left->addWidget(row({ new ShortcutKey(QStringLiteral("Ctrl+K"), false, false),
        new ShortcutKey(QStringLiteral("Ctrl+Shift+P"), false, true),
        new ShortcutKey(QStringLiteral("Alt+N"), true, true), hoveredRow }));
    left->addWidget(caption(QStringLiteral("Flow layout")));
    auto *flow = new QWidget;
    auto *flowLayout = new FlowLayout(6, flow);
    for (const char *name :
        { "wp_options", "wp_users", "wp_usermeta", "wp_posts", "wp_postmeta", "wp_terms", "wp_comments", "wp_links" })
        flowLayout->addWidget(
            new Badge(QString::fromLatin1(name), QString(), BadgeStyle::fixed(BadgeStyle::Kind::secondary)));
    // The fixed width decides where the badges wrap. Without it the flow could use the whole
    // column, at least 430 pixels, and break its lines elsewhere.
    flow->setFixedWidth(330);
    left->addWidget(flow);

    left->addWidget(caption(QStringLiteral("Empty state")));
    auto *emptyHost = new QWidget;
    // The size is set before rect() is read below. The host has no layout, so the border and the
    // text both get their geometry by hand and cover the same area.
    emptyHost->setFixedSize(430, 250);
    auto *border = new EmptyStateBorder(emptyHost);
    border->setGeometry(emptyHost->rect());
    auto *empty = new EmptyState(QStringLiteral("tray"), QStringLiteral("No backups yet"),
        QStringLiteral("Backups you make, and those taken before each deploy, appear here."), nullptr, emptyHost);
    empty->setGeometry(emptyHost->rect());
    left->addWidget(emptyHost);
    // Spare height gathers below the last widget, so the gaps between the components above stay as
    // set.
    left->addStretch(1);

    auto *section = new RoundedSection(QStringLiteral("Details"), true);
    // This row and pathRow are kept in variables because they are hovered after the page is shown.
    auto *copied
        = new DetailRow(QStringLiteral("Created"), QStringLiteral("5 March 2026, 15:07"), false, false, false, true);
    section->addRow(copied, QStringLiteral("created"));
    section->addRow(new DetailRow(QStringLiteral("Site"), QStringLiteral("https://shop.test"), false, true),
        QStringLiteral("site"));
    auto *pathRow = new DetailRow(QStringLiteral("Folder"), QStringLiteral("/home/dev/sites/shop"), false, false, true);
    section->addRow(pathRow, QStringLiteral("folder"));
    section->addRow(new DetailRow(QStringLiteral("Database"), QStringLiteral("shop_local"), true, false, false, true),
        QStringLiteral("db"));
    right->addWidget(section);

    auto *facts = new RoundedSection(QStringLiteral("Repository"), false);
    facts->addRow(InfoRow::status(QStringLiteral("Git repository found"), QStringLiteral("checkmark.circle.fill"),
        InfoRow::StatusStyle::success));
    facts->addRow(InfoRow::branch(QStringLiteral("feature/checkout")));
    facts->addRow(InfoRow::labeled(QStringLiteral("Remote"), QStringLiteral("git@github.com:veldmark/shop.git")));
    facts->addRow(InfoRow::hint(QStringLiteral("The remote is used for pushes and pull requests.")));
    right->addWidget(facts);

    right->addWidget(caption(QStringLiteral("Browse input and path chips")));
    // The browse callbacks do nothing, since the page is only drawn and hovered and no button on
    // it is clicked.
    right->addWidget(new BrowseInput(
        QStringLiteral("/home/dev/sites"), QStringLiteral("Choose sites directory"), QStringLiteral("folder"), [] {}));
    right->addWidget(
        new BrowseInput(QString(), QStringLiteral("Choose sites directory"), QStringLiteral("folder"), [] {}));
    auto *hovered
        = new PathHoverChip(QStringLiteral("php artisan migrate --seed"), QString(), false, false, true, [] {});
    right->addWidget(row({ hovered }));

    right->addWidget(caption(QStringLiteral("Terminal output")));
    // Three views show one with output, one that was given no lines, and one that has lines but is
    // collapsed.
    auto *terminal = new TerminalOutputView(QStringLiteral("Terminal"), 150, true, true);
    terminal->setLines(sampleOutput());
    right->addWidget(terminal);
    auto *waiting = new TerminalOutputView(QStringLiteral("Build output"), 150, false, false);
    right->addWidget(waiting);
    auto *collapsed = new TerminalOutputView(QStringLiteral("Collapsed"), 150, true, false);
    collapsed->setLines(sampleOutput());
    // The lines are set before collapsing, so this view hides real content rather than having
    // none.
    collapsed->setExpanded(false);
    right->addWidget(collapsed);

    ActionBar::Options options;
    options.cancelTitle = QStringLiteral("Cancel");
    options.confirmTitle = QStringLiteral("Delete 3 Projects");
    // The handlers are empty for the same reason as the browse callbacks: the bar is here for its
    // look.
    options.onCancel = [] {};
    options.onConfirm = [] {};
    options.isDestructive = true;
    options.leadingContent = row(
        { new HoverIconButton(QStringLiteral("info.circle"), 12, 3, std::nullopt, QStringLiteral("About deleting")),
            new CopyButton(QStringLiteral("x"), false) });
    right->addWidget(new ActionBar(options));
    right->addStretch(1);

    // expandedTo() takes the larger value on each axis, so the width is at least 1000 while the 0
    // leaves the height to the hint: a hint of 984 by 1400 becomes 1000 by 1400.
    page->resize(page->sizeHint().expandedTo(QSize(1000, 0)));
    page->show();
    // Lets the show and layout events run first, so the hovers below find the widgets at their
    // final size and place.
    QApplication::processEvents();
    hover(hovered);
    // The chip inside the row is hovered, not the row, because the enter event reaches only the
    // widget it is sent to.
    hover(pathRow->pathChip());
    hover(copied);
    // Has to exist before the label is hovered on the next lines, since an enter event sent
    // earlier would pass it by.
    auto *rowHover = new RowHover(hoveredRow, 4, 8);
    Q_UNUSED(rowHover);
    hover(hoveredRow);
    // Handles what the hovers have queued, such as repaints, before the caller grabs the page.
    QApplication::processEvents();
    return page;
}

using ComponentsGalleryTest = test::ComponentTest;

} // namespace

TEST_F(ComponentsGalleryTest, WritesLightAndDarkSheets)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery/components");
    // Stops here if the folder can't be made, as neither sheet could be saved then.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        // Comes before makePage(), so the colours read during building belong to this scheme. The
        // stored key is removed again by the fixture's reset after the test.
        setScheme(scheme);
        // A new page for each scheme; the previous one is destroyed at the end of its pass, along
        // with its hover states and copied colours.
        const std::unique_ptr<QWidget> page = makePage();
        const QImage image = page->grab().toImage();
        const QString path = QDir::cleanPath(
            folder + (scheme == ColorScheme::dark ? "/components-dark.png" : "/components-light.png"));
        // An expectation rather than an assertion, so a failed light sheet doesn't keep the dark
        // one from being written.
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        // A coarse check that the layout did not collapse: the page is at least 1000 wide, so 900
        // leaves some slack.
        EXPECT_GT(image.width(), 900);
    }
}
