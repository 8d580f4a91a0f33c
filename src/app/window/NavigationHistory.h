#pragma once

#include "app/window/WorkspaceDestination.h"

#include <QList>

#include <optional>

namespace tessary {

// The places a main window has shown, for Back and Forward. The place shown at first is not in it;
// the first entry is the first place moved to. No limit: it lives as long as its window's content.
class NavigationHistory
{
public:
    // Appends `state` unless it is the current entry; moving on after stepping back drops the
    // entries ahead.
    void record(const NavigationState &state);

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index < m_entries.size() - 1; }
    // One step; the entry to show, or nothing when there is no step to take.
    std::optional<NavigationState> goBack();
    std::optional<NavigationState> goForward();

    const QList<NavigationState> &entries() const { return m_entries; }
    qsizetype index() const { return m_index; }

private:
    QList<NavigationState> m_entries;
    qsizetype m_index = -1;
};

} // namespace tessary
