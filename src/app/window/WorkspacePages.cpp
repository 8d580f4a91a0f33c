/*
 * Builds the placeholder page for a destination: a plain widget with a centred empty state, named
 * after what it shows. The destination chooses symbol and texts, and an open project replaces the
 * texts with its own. One flag, shared by the whole process, carries the request to focus the
 * settings search.
 */
#include "app/window/WorkspacePages.h"

#include "ui/components/EmptyState.h"

#include <QVBoxLayout>
#include <QWidget>

namespace tessary {

namespace {

bool s_settingsSearchFocusPending = false;

struct PageText
{
    QString title;
    QString subtitle;
};

PageText pageText(WorkspaceDestination destination)
{
    switch (destination) {
    case WorkspaceDestination::projects:
        return { QStringLiteral("No projects yet"),
            QStringLiteral("Create a project or import a folder to see it here.") };
    case WorkspaceDestination::stacks:
        return { QStringLiteral("Stacks"), QStringLiteral("The stacks new projects are built from appear here.") };
    case WorkspaceDestination::activity:
        return { QStringLiteral("No activity yet"),
            QStringLiteral("What Tessary does for your projects is listed here.") };
    case WorkspaceDestination::agents:
        return { QStringLiteral("No agent runs"), QStringLiteral("Coding-agent runs on your projects appear here.") };
    case WorkspaceDestination::backups:
        return { QStringLiteral("No backups yet"), QStringLiteral("Backups of your projects appear here.") };
    case WorkspaceDestination::ports:
        return { QStringLiteral("Ports"), QStringLiteral("The ports your projects listen on appear here.") };
    case WorkspaceDestination::tools:
        return { QStringLiteral("Tools"), QStringLiteral("Developer tools found on this computer appear here.") };
    case WorkspaceDestination::settings:
        // Settings has no subtitle, so the empty state is given an empty string for it.
        return { QStringLiteral("Settings"), QString() };
    }
    return {};
}

} // namespace

QString WorkspacePages::pageName(WorkspaceDestination destination, bool showsProjectDetail)
{
    // The detail flag matters only for projects: stacks with the flag set is still "page-stacks".
    if (destination == WorkspaceDestination::projects && showsProjectDetail)
        return QStringLiteral("page-projectDetail");
    return QStringLiteral("page-") + rawValue(destination);
}

QWidget *WorkspacePages::make(
    WorkspaceDestination destination, bool showsProjectDetail, const QString &projectName, QWidget *parent)
{
    // The page belongs to the given parent, and the empty state to the page, so deleting the page
    // removes both.
    auto *page = new QWidget(parent);
    page->setObjectName(pageName(destination, showsProjectDetail));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    PageText text = pageText(destination);
    // The same test as in pageName, so name and texts agree on whether this is a detail page. The
    // project name is used only here and ignored for every other page.
    if (destination == WorkspaceDestination::projects && showsProjectDetail)
        text = { projectName, QStringLiteral("The project's details appear here.") };
    column->addWidget(
        new EmptyState(WorkspaceDestinationInfo::symbol(destination), text.title, text.subtitle, nullptr, page), 1,
        Qt::AlignCenter);
    // Building the settings page ends the request, so it cannot carry over to a later visit. Code
    // that needs the flag has to read it before this point.
    if (destination == WorkspaceDestination::settings)
        s_settingsSearchFocusPending = false; // the settings page has no search field yet
    return page;
}

void WorkspacePages::setSettingsSearchFocusPending(bool pending)
{
    s_settingsSearchFocusPending = pending;
}

bool WorkspacePages::isSettingsSearchFocusPending()
{
    return s_settingsSearchFocusPending;
}

} // namespace tessary
