/*
 * Draws the row of environment pills with the "Add" button after it. The constructor sorts the
 * environments, makes one custom-painted button for each, and wires clicks and context menus to
 * the caller's callbacks, which may be empty. The bar keeps no selection model of its own: the
 * caller names the selected environment at construction and builds a new bar after a change. Pills
 * and handlers refer to the ProjectEnvironment objects without owning them, so those must outlive
 * the bar.
 */
#include "views/detail/EnvironmentBar.h"

#include "models/ProjectEnvironment.h"
#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"
#include "ui/tokens/StatusTones.h"
#include "ui/tokens/Theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tessary {

namespace {

// One environment: the status dot, the title, and a warning mark when it is only partly set up.
class EnvironmentPill : public QAbstractButton
{
public:
    // Title and checked state are taken once here, while the configuration status is read again at
    // each size request and paint.
    EnvironmentPill(ProjectEnvironment &environment, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_environment(environment)
    {
        setCheckable(true);
        setChecked(selected);
        setText(environment.displayTitle());
        setAccessibleName(environment.displayTitle());
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(ComponentStyle::font(12, QFont::Medium));
        const bool partial = m_environment.configurationStatus() == ProjectEnvironment::ConfigurationStatus::partial;
        // Left margin, dot, gap, title, optional gap and warning mark, right margin. A 40 px title
        // gives 72 px, or 89 px when partly set up. paintEvent() uses the same offsets, so the two
        // must change together.
        return { 10 + 6 + 6 + metrics.horizontalAdvance(text()) + (partial ? 6 + 11 : 0) + 10, 26 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::effectiveColorScheme() == ColorScheme::dark;
        if (isChecked()) {
            // The raised shape is inset by 2 px to leave room for its shadow, which is the same
            // shape moved 1 px down and painted first.
            const QRectF raised = QRectF(rect()).adjusted(2, 2, -2, -2);
            QPainterPath shadow;
            shadow.addRoundedRect(raised.translated(0, 1), 6, 6);
            // The alpha is truncated to an integer: 76 in the dark scheme, 20 in the light one.
            painter.fillPath(shadow, QColor(0, 0, 0, int(255 * (dark ? 0.3 : 0.08))));
            QPainterPath highlight;
            highlight.addRoundedRect(raised, 6, 6);
            painter.fillPath(highlight, dark ? QColor(255, 255, 255, 26) : QColor(Qt::white));
        }
        const ProjectEnvironment::ConfigurationStatus status = m_environment.configurationStatus();
        // Vertically centred: at a height of 26 the dot spans 10 to 16.
        const QRectF dot(10, height() / 2.0 - 3, 6, 6);
        if (status == ProjectEnvironment::ConfigurationStatus::notSetUp) {
            painter.setPen(QPen(QColor::fromHsvF(0.6111f, 0.03f, 0.72f), 1));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset keeps the 1 px outline within the 6 px of the filled dot.
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::successColor().resolved());
            painter.drawEllipse(dot);
        }
        painter.setFont(ComponentStyle::font(12, QFont::Medium));
        painter.setPen(isChecked() ? ComponentStyle::primary() : ComponentStyle::secondary());
        const QFontMetrics metrics(painter.font());
        // With the dot ending at x = 16 the title starts at 22. The extra pixel of width keeps
        // rounding from clipping the last glyph.
        const QRectF title(dot.right() + 6, 0, metrics.horizontalAdvance(text()) + 1, height());
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, text());
        if (status == ProjectEnvironment::ConfigurationStatus::partial)
            SymbolImage::paint(painter, QRectF(title.right() + 6, height() / 2.0 - 5.5, 11, 11),
                QStringLiteral("exclamationmark.triangle.fill"), Theme::warningColor().resolved());
    }

private:
    // Not owned; it must stay valid as long as the pill can paint.
    ProjectEnvironment &m_environment;
};

// The track the pills sit in: a faint rounded fill.
class PillTrack : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(track, ComponentStyle::withAlpha(ComponentStyle::primary(), 0.06));
    }
};

} // namespace

// The context menu in the constructor builds its own entries and does not call this, so a change
// to the entries or to the "local" rule has to be made in both places.
QStringList EnvironmentBar::menuTitles(const ProjectEnvironment &environment)
{
    QStringList titles { tr("Configure") };
    if (environment.name() != QLatin1String("local"))
        titles.append(tr("Delete Environment"));
    return titles;
}

EnvironmentBar::EnvironmentBar(const QList<ProjectEnvironment *> &environments, const ProjectEnvironment *selected,
    Actions actions, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *track = new PillTrack(this);
    auto *pills = new QHBoxLayout(track);
    pills->setContentsMargins(2, 2, 2, 2);
    pills->setSpacing(0);
    // Sorts a copy of the pointers. The sort is stable, so equal orders keep the caller's
    // sequence: A(1), B(0), C(1) becomes B, A, C.
    QList<ProjectEnvironment *> sorted = environments;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const ProjectEnvironment *a, const ProjectEnvironment *b) { return a->sortOrder() < b->sortOrder(); });
    for (ProjectEnvironment *environment : sorted) {
        auto *pill = new EnvironmentPill(*environment, selected && selected->id() == environment->id(), track);
        // The actions are captured by value, so the handlers do not depend on the constructor's
        // argument staying alive.
        connect(pill, &QAbstractButton::clicked, this, [pill, environment, actions] {
            // A checkable button has already toggled when clicked arrives, so clicking the
            // selected pill would leave it unchecked without this. Other pills are not unchecked
            // here.
            pill->setChecked(true);
            if (actions.onSelect)
                actions.onSelect(environment);
        });
        // Right click: Configure, and Delete for every environment but the local one.
        pill->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pill, &QWidget::customContextMenuRequested, this, [this, pill, environment, actions](const QPoint &at) {
            // The menu lives on the stack: exec() blocks until it closes, and the entries'
            // handlers run before it is destroyed.
            QMenu menu(this);
            menu.addAction(tr("Configure"), this, [environment, actions] {
                if (actions.onConfigure)
                    actions.onConfigure(environment);
            });
            // The comparison is exact and case-sensitive: an environment named "Local" does get
            // the delete entry.
            if (environment->name() != QLatin1String("local")) {
                menu.addSeparator();
                menu.addAction(tr("Delete Environment"), this, [environment, actions] {
                    if (actions.onDelete)
                        actions.onDelete(environment);
                });
            }
            // The signal gives the position in the pill's coordinates, whereas exec() expects
            // global ones.
            menu.exec(pill->mapToGlobal(at));
        });
        pills->addWidget(pill);
        m_pills.append(pill);
    }
    // The pill height of 26 plus the 2 px margins above and below.
    track->setMinimumHeight(30);
    // Without environments the empty track would read as a stray mark: only "Add" shows.
    track->setVisible(!sorted.isEmpty());
    row->addWidget(track);
    auto *add = new StyledButton(tr("Add"), SecondaryButtonStyle(true), this);
    add->setSymbol(QStringLiteral("plus"), 12);
    add->setToolTip(tr("Add an environment"));
    connect(add, &QAbstractButton::clicked, this, [actions] {
        if (actions.onAdd)
            actions.onAdd();
    });
    m_add = add;
    row->addWidget(add);
    // Takes up the spare width, so the pills and "Add" stay together at the leading edge.
    row->addStretch(1);
}

} // namespace tessary
