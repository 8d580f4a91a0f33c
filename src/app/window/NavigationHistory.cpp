/*
 * Keeps visited places in one list with a cursor; going back or forward moves the cursor and
 * leaves the list intact.
 */
#include "app/window/NavigationHistory.h"

namespace tessary {

void NavigationHistory::record(const NavigationState &state)
{
    if (m_index >= 0 && m_index < m_entries.size() && m_entries[m_index] == state)
        return;
    // With entries A, B, C and the cursor on B, recording D leaves A, B, D.
    if (m_index < m_entries.size() - 1)
        m_entries.resize(m_index + 1);
    m_entries.append(state);
    m_index = m_entries.size() - 1;
}

std::optional<NavigationState> NavigationHistory::goBack()
{
    if (m_index < 1)
        return std::nullopt;
    return m_entries[--m_index];
}

std::optional<NavigationState> NavigationHistory::goForward()
{
    if (m_index >= m_entries.size() - 1)
        return std::nullopt;
    return m_entries[++m_index];
}

} // namespace tessary
