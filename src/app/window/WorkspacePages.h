#pragma once

#include "app/window/WorkspaceDestination.h"

#include <QString>

class QWidget;

namespace tessary {

// The page of each destination. The screens themselves come with their features; until then each
// destination shows its empty page, named so tests and later screens find it.
struct WorkspacePages
{
    // "page-projects", "page-projectDetail", "page-stacks" …
    static QString pageName(WorkspaceDestination destination, bool showsProjectDetail);
    static QWidget *make(
        WorkspaceDestination destination, bool showsProjectDetail, const QString &projectName, QWidget *parent);

    // Set when settings should open with their search field focused; the settings page clears it.
    static void setSettingsSearchFocusPending(bool pending);
    static bool isSettingsSearchFocusPending();
};

} // namespace tessary
