#pragma once

#include "ui/pickers/FloatingMenuPickerContent.h"
#include "ui/pickers/PickerOption.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace tessary {

class FloatingMenu;

// The drop-down control for one value out of a list: an optional title, an optional short label and
// a rounded trigger showing the chosen option. The trigger opens a menu below it (leading edges
// aligned, 8 points away) listing the options with their icons and a tick on the chosen one; the
// pointer and the keys move its focus, typing filters by title, Return or a click chooses, and a
// focused option with a detail shows its card beside it. Options are told apart by id.
class FloatingMenuPicker : public QWidget
{
    Q_OBJECT

public:
    FloatingMenuPicker(const QString &title, const std::optional<QString> &compactLabel, QList<PickerOption> options,
        const QString &selectedId, qreal horizontalPadding = 12, QWidget *parent = nullptr);

    QString selectedId() const { return m_selectedId; }
    void setSelectedId(const QString &id);
    const QList<PickerOption> &options() const { return m_options; }
    void setOptions(QList<PickerOption> options);

    QAbstractButton *trigger() const { return m_trigger; }
    FloatingMenu *menu() const { return m_menu; }
    // The menu's list while it is open.
    FloatingMenuPickerContent *content() const { return m_content; }
    QString typedQuery() const { return m_typedQuery; }
    bool isMenuShown() const;
    // The first option with the chosen id.
    std::optional<PickerOption> selectedOption() const;

Q_SIGNALS:
    void selectionChanged(const QString &id);

private:
    void selectIndex(int index);
    void filter(const QString &query);
    void choose(const QString &id);
    void refreshTrigger();

    QList<PickerOption> m_options;
    QString m_selectedId;
    QString m_typedQuery;
    qreal m_horizontalPadding;
    QAbstractButton *m_trigger;
    FloatingMenu *m_menu;
    QPointer<FloatingMenuPickerContent> m_content;
};

} // namespace tessary
