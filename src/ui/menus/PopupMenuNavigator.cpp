/*
 * Tracks the rows and focus of one menu level and turns keys into focus moves, row actions and
 * submenu changes. Keys other than Left pass down to the open child, while pointer focus is
 * reported up to the parent. Rows sit in a hash and are sorted by top edge when an order is
 * needed. Levels hold each other by weak pointers, so one may be destroyed while another still
 * links to it.
 */
#include "ui/menus/PopupMenuNavigator.h"

#include "ui/tokens/FocusVisibilityService.h"

#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tessary {

PopupMenuNavigator::PopupMenuNavigator(QObject *parent)
    : QObject(parent)
{ }

namespace {

constexpr const char *navigatorProperty = "tessaryPopupMenuNavigator";

} // namespace

void PopupMenuNavigator::install(QWidget *subtree, PopupMenuNavigator *navigator)
{
    if (subtree)
        subtree->setProperty(navigatorProperty, QVariant::fromValue(QPointer<QObject>(navigator)));
}

PopupMenuNavigator *PopupMenuNavigator::find(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(navigatorProperty);
        // The search ends at the nearest widget that has the property, even if its navigator is
        // null or gone: such a row gets none instead of one from an outer level.
        if (value.isValid())
            return qobject_cast<PopupMenuNavigator *>(value.value<QPointer<QObject>>().data());
    }
    return nullptr;
}

void PopupMenuNavigator::setFocusedRowId(std::optional<QUuid> id)
{
    if (m_focusedRowId == id)
        return;
    m_focusedRowId = id;
    Q_EMIT focusedRowIdChanged();
}

void PopupMenuNavigator::setRowMinY(const QUuid &id, qreal minY)
{
    // An id that is not registered is ignored, so a late position report cannot bring a removed
    // row back.
    const auto found = m_rows.find(id);
    if (found != m_rows.end())
        found->minY = minY;
}

void PopupMenuNavigator::setParentNavigator(PopupMenuNavigator *parent, std::optional<QUuid> parentRowId)
{
    m_parent = parent;
    m_parentRowId = parentRowId;
}

void PopupMenuNavigator::registerRow(const QUuid &id, Row row)
{
    m_rows.insert(id, std::move(row));
    if (!m_focusesFirstRowWhenReady)
        return;
    m_focusesFirstRowWhenReady = false;
    // Rows of one layout pass register one after another; the topmost of them is known once they all did.
    QPointer<PopupMenuNavigator> self = this;
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        const QList<QUuid> ids = self->orderedRowIds();
        // The rows may all have left again by now, in which case the focus is cleared.
        self->setFocusedRowId(ids.isEmpty() ? std::nullopt : std::optional<QUuid>(ids.first()));
    });
}

void PopupMenuNavigator::unregisterRow(const QUuid &id)
{
    m_rows.remove(id);
    if (m_focusedRowId == id)
        setFocusedRowId(std::nullopt);
}

void PopupMenuNavigator::focusFromPointer(const QUuid &id)
{
    setFocusedRowId(id);
    // Only a child of another row is let go; pointing again at the row that opened the submenu
    // keeps the link.
    if (m_openChild && m_openChildRowId != id)
        setOpenChild(nullptr, std::nullopt);
    if (m_parent && m_parentRowId) {
        // The parent's link is set again because the pointer may have crossed another of its rows
        // on the way here, which drops it.
        m_parent->setOpenChild(this, m_parentRowId);
        m_parent->setFocusedRowId(m_parentRowId);
    }
    if (FocusVisibilityService::isAvailable() && FocusVisibilityService::shared().showsFocusRings())
        FocusVisibilityService::shared().setShowsFocusRings(false);
}

void PopupMenuNavigator::clearOpenChild(const QUuid &id)
{
    if (m_openChild && m_openChildRowId == id)
        setOpenChild(nullptr, std::nullopt);
}

QList<QUuid> PopupMenuNavigator::orderedRowIds() const
{
    QList<std::pair<QUuid, qreal>> pairs;
    pairs.reserve(m_rows.size());
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        pairs.append({ it.key(), it->minY });
    // Equal edges fall back to the id, so the order never depends on the hash.
    std::sort(pairs.begin(), pairs.end(),
        [](const auto &a, const auto &b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    QList<QUuid> ids;
    ids.reserve(pairs.size());
    for (const auto &pair : pairs)
        ids.append(pair.first);
    return ids;
}

void PopupMenuNavigator::focusFirstRow()
{
    if (m_rows.isEmpty()) {
        m_focusesFirstRowWhenReady = true;
        return;
    }
    setFocusedRowId(orderedRowIds().first());
}

void PopupMenuNavigator::moveFocus(int delta)
{
    const QList<QUuid> ids = orderedRowIds();
    if (ids.isEmpty())
        return;
    const qsizetype n = ids.size();
    const qsizetype current = m_focusedRowId ? ids.indexOf(*m_focusedRowId) : -1;
    qsizetype next = 0;
    // With no focused row in the list, down starts at the top row and up at the bottom one.
    // Otherwise adding n keeps the remainder from going negative: of 5 rows, up from 0 gives (0 -
    // 1 + 5) % 5 = 4.
    if (current < 0)
        next = delta >= 1 ? 0 : n - 1;
    else
        next = (current + delta + n) % n;
    setFocusedRowId(ids.at(next));
}

bool PopupMenuNavigator::openFocusedSubmenu()
{
    if (!m_focusedRowId)
        return false;
    const auto found = m_rows.constFind(*m_focusedRowId);
    if (found == m_rows.cend() || !found->openSubmenu)
        return false;
    // Copied first, because opening the submenu may change the focus or the rows and leave the
    // iterator invalid.
    const QUuid rowId = *m_focusedRowId;
    PopupMenuNavigator *child = found->openSubmenu();
    if (!child)
        return false;
    child->focusFirstRow();
    setOpenChild(child, rowId);
    return true;
}

void PopupMenuNavigator::setOpenChild(PopupMenuNavigator *child, std::optional<QUuid> rowId)
{
    m_openChild = child;
    m_openChildRowId = child ? rowId : std::nullopt;
}

bool PopupMenuNavigator::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_openChild) {
        // Left is used by the level whose child is open and is not passed down. A level without an
        // open child reports it as unused.
        if (key == Qt::Key_Left) {
            if (m_openChildRowId) {
                const auto found = m_rows.constFind(*m_openChildRowId);
                if (found != m_rows.cend() && found->closeSubmenu)
                    found->closeSubmenu();
            }
            setOpenChild(nullptr, std::nullopt);
            return true;
        }
        return m_openChild->handleKey(key, modifiers);
    }
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Down:
        moveFocus(1);
        return true;
    case Qt::Key_Tab:
        moveFocus(shift ? -1 : 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        moveFocus(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // Enter and Space count as used even with no row to act on, so they are not reported as
        // unhandled.
        if (!m_focusedRowId)
            return true;
        const auto found = m_rows.constFind(*m_focusedRowId);
        if (found == m_rows.cend())
            return true;
        // A row with a submenu opens it and its activate is not run; the key counts as used only
        // if a navigator came back.
        if (found->openSubmenu)
            return openFocusedSubmenu();
        // The action may close the menu and free this navigator; keep it in hand first.
        const std::function<void()> activate = found->activate;
        if (activate)
            activate();
        return true;
    }
    case Qt::Key_Right:
        return openFocusedSubmenu();
    default:
        return false;
    }
}

} // namespace tessary
