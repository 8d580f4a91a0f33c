/*
 * Lays out the title bar and keeps it in step with the content view. Clicks go straight to the
 * content view, which holds the navigation state; nothing here keeps a copy of it. The bar
 * subscribes to no change signals, so refresh() has to be called after the destination, the
 * selected project or the history changes.
 */
#include "app/window/TitleBar.h"

#include "app/window/ContentView.h"
#include "app/window/MainToolbar.h"
#include "models/Project.h"
#include "ui/styles/SecondaryButtonStyle.h"
#include "ui/styles/StyledButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

namespace {

StyledButton *iconButton(const QString &name, const QString &symbol, const QString &tip, QWidget *parent)
{
    auto *button = new StyledButton(QString(), SecondaryButtonStyle(true, true), parent);
    button->setObjectName(name);
    button->setSymbol(symbol);
    button->setToolTip(tip);
    // The button has no text, so the tooltip also serves as the name that assistive technology
    // reads out.
    button->setAccessibleName(tip);
    return button;
}

} // namespace

TitleBar::TitleBar(ContentView &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_sidebarToggle(iconButton(
          QStringLiteral("sidebarToggle"), QStringLiteral("sidebar.left"), QStringLiteral("Toggle Sidebar"), this))
    , m_back(iconButton(QStringLiteral("backButton"), QStringLiteral("chevron.left"), QStringLiteral("Back"), this))
    , m_forward(
          iconButton(QStringLiteral("forwardButton"), QStringLiteral("chevron.right"), QStringLiteral("Forward"), this))
    , m_title(new QLabel(this))
    , m_toolbar(new MainToolbar(content, this))
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(height);
    auto *row = new QHBoxLayout(this);
    // The 6 above and below leave 32 of the 44 points for the controls.
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    row->addWidget(m_sidebarToggle);
    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addSpacing(6);
    m_title->setObjectName(QStringLiteral("titleBarHeading"));
    QFont font = m_title->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    row->addWidget(m_title);
    // The stretch takes the spare width, which pushes the toolbar to the trailing end.
    row->addStretch(1);
    row->addWidget(m_toolbar);

    // The collapsed state is read at the moment of the click, so the toggle stays right when
    // something else has collapsed or shown the sidebar.
    connect(m_sidebarToggle, &QPushButton::clicked, this,
        [this] { m_content.setSidebarCollapsed(!m_content.isSidebarCollapsed()); });
    connect(m_back, &QPushButton::clicked, this, [this] { m_content.goBack(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { m_content.goForward(); });
    // The first refresh runs inside the constructor, so the content view must already be able to
    // answer for its destination, projects and history.
    refresh();
}

void TitleBar::refresh()
{
    QString heading = WorkspaceDestinationInfo::title(m_content.destination());
    if (m_content.isShowingProjectDetail()) {
        // When no project has the selected id, the heading stays the destination's title.
        for (const Project *project : m_content.projects())
            if (project->id() == m_content.selectedProjectId())
                heading = project->name();
    }
    m_title->setText(heading);
    m_back->setEnabled(m_content.history().canGoBack());
    m_forward->setEnabled(m_content.history().canGoForward());
    m_toolbar->rebuild();
}

} // namespace tessary
