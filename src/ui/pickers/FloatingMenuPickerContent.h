#pragma once

#include "ui/pickers/PickerOption.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessary {

class FloatingMenu;

// The list of a drop-down picker's menu: while a query is typed, a line with it (and "No matches"
// when nothing fits), then one row per option whose title holds the query, the chosen one ticked.
// The row with the menu's keyboard focus is highlighted, scrolled into view when the keys moved the
// focus, and shows its detail card beside it.
class FloatingMenuPickerContent : public QWidget
{
    Q_OBJECT

public:
    FloatingMenuPickerContent(QList<PickerOption> options, QString selectedId, FloatingMenu *menu,
        std::function<void(const QString &id)> onSelect, QWidget *parent = nullptr);

    // The options whose title contains the query, ignoring case, in their order.
    static QList<PickerOption> filteredOptions(const QList<PickerOption> &options, const QString &query);

    void setQuery(const QString &query);
    QString query() const { return m_query; }
    QList<QAbstractButton *> rows() const { return m_rows; }
    bool showsFilterHeader() const { return m_header != nullptr; }
    bool showsNoMatches() const { return m_noMatches != nullptr; }
    // The detail menu of a row, when the option has a detail.
    FloatingMenu *detailMenu(qsizetype row) const;
    bool hasDetails() const;

private:
    void rebuild();
    void focusChanged();
    void hoverRow(int index);

    QList<PickerOption> m_options;
    QString m_selectedId;
    QPointer<FloatingMenu> m_menu;
    std::function<void(const QString &)> m_onSelect;
    QString m_query;
    QList<PickerOption> m_filtered;
    QVBoxLayout *m_layout;
    QWidget *m_header = nullptr;
    QLabel *m_noMatches = nullptr;
    QWidget *m_list = nullptr;
    QList<QAbstractButton *> m_rows;
    QList<FloatingMenu *> m_details;
    std::optional<int> m_hoveredIndex;
};

} // namespace tessary
