#pragma once

#include "ui/pickers/IconCategory.h"

#include <QList>
#include <QWidget>

#include <utility>

class QLineEdit;

namespace tessary {

class IconPickerCell;
class ScrollViewWithThinIndicator;

// Choosing an icon: a search field over a 240-point scrolling grid of the catalogue by category,
// led by a "Default" section (the status dot) when it is offered. Search matches an icon's words or
// its category's title; a click chooses at once and the picker stays.
class GroupIconPicker : public QWidget
{
    Q_OBJECT

public:
    using Section = std::pair<IconCategory, QList<IconItem>>;

    GroupIconPicker(const QString &selectedIcon, bool includeStatusDot, QWidget *parent = nullptr);

    // Lower-cased, spaces and tabs trimmed from both ends.
    static QString normalizedQuery(const QString &searchText);
    static bool showsDefaultOption(const QString &query, bool includeStatusDot);
    static QList<Section> filteredCategories(const QString &query);

    QString selectedIcon() const { return m_selectedIcon; }
    void setSelectedIcon(const QString &name);
    QLineEdit *searchField() const { return m_search; }
    QList<IconPickerCell *> cells() const { return m_cells; }
    // The section titles shown now, in order ("Default" first when shown).
    QStringList sectionTitles() const { return m_sectionTitles; }
    bool showsEmptyState() const { return m_showsEmptyState; }

Q_SIGNALS:
    void selectedIconChanged(const QString &name);

private:
    void rebuild();
    QWidget *section(const QString &symbol, const QString &title, const QList<IconItem> &items);

    QString m_selectedIcon;
    bool m_includeStatusDot;
    QLineEdit *m_search;
    ScrollViewWithThinIndicator *m_scroll;
    QWidget *m_body = nullptr;
    QList<IconPickerCell *> m_cells;
    QStringList m_sectionTitles;
    bool m_showsEmptyState = false;
};

} // namespace tessary
