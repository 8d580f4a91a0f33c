#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace tessary {

// The keyboard side of one level of a popup menu: which rows the level shows, in what vertical order,
// and which of them has the focus. Rows register themselves and report their top edge; a row that
// opens a submenu hands back the submenu's navigator, and navigators chain parent to child so the
// arrow keys reach the deepest open level. Knows nothing of drawing or windows. GUI thread only.
class PopupMenuNavigator : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        // The row's top edge in a vertical space shared by the level's rows; orders them.
        qreal minY = 0;
        std::function<void()> activate;
        // Opens the row's submenu and returns its navigator; empty for a row without one.
        std::function<PopupMenuNavigator *()> openSubmenu;
        std::function<void()> closeSubmenu;
    };

    explicit PopupMenuNavigator(QObject *parent = nullptr);

    // Hands a navigator to every row inside a widget (its menu level's content).
    static void install(QWidget *subtree, PopupMenuNavigator *navigator);
    // The navigator of the menu level a widget lies in, if any.
    static PopupMenuNavigator *find(const QWidget *widget);

    std::optional<QUuid> focusedRowId() const { return m_focusedRowId; }
    // Notifies only when the value changes.
    void setFocusedRowId(std::optional<QUuid> id);

    const QHash<QUuid, Row> &rows() const { return m_rows; }
    // The row moved: its order is recomputed at the next key.
    void setRowMinY(const QUuid &id, qreal minY);

    PopupMenuNavigator *openChild() const { return m_openChild; }
    std::optional<QUuid> openChildRowId() const { return m_openChildRowId; }
    PopupMenuNavigator *parentNavigator() const { return m_parent; }
    std::optional<QUuid> parentRowId() const { return m_parentRowId; }
    // Set by the row that owns this level, before this level's rows register.
    void setParentNavigator(PopupMenuNavigator *parent, std::optional<QUuid> parentRowId);
    bool focusesFirstRowWhenReady() const { return m_focusesFirstRowWhenReady; }

    void registerRow(const QUuid &id, Row row);
    void unregisterRow(const QUuid &id);
    // The pointer entered a row: it takes the focus, another row's submenu is forgotten, the owning
    // row of the level above stays focused, and keyboard focus rings go away.
    void focusFromPointer(const QUuid &id);
    // A row's submenu closed by itself.
    void clearOpenChild(const QUuid &id);

    // A key-down without Control, Alt or Meta; true when this level or an open submenu used it.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Focuses the top row, or waits for the first row to register.
    void focusFirstRow();

    QList<QUuid> orderedRowIds() const;

Q_SIGNALS:
    void focusedRowIdChanged();

private:
    void moveFocus(int delta);
    bool openFocusedSubmenu();
    void setOpenChild(PopupMenuNavigator *child, std::optional<QUuid> rowId);

    std::optional<QUuid> m_focusedRowId;
    QHash<QUuid, Row> m_rows;
    QPointer<PopupMenuNavigator> m_openChild;
    std::optional<QUuid> m_openChildRowId;
    QPointer<PopupMenuNavigator> m_parent;
    std::optional<QUuid> m_parentRowId;
    bool m_focusesFirstRowWhenReady = false;
};

} // namespace tessary
