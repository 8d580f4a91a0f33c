#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>

#include "ui/menus/PopupMenuNavigator.h"

#include <optional>

namespace tessary {

class PopupMenuNavigator;

// What the two quick-action rows share: the row frame (16-point icon slot, title, optional trailing
// chevron; 10/5 padding; a rounded highlight of radius 6), the highlight from the owner or from the
// menu's navigator, the keyboard focus ring on a highlighted row while rings show, and taking part
// in the navigator of the menu level it lies in (PopupMenuNavigator::find): registered while shown,
// its top edge reported, the focus moved here when the pointer enters.
class QuickActionRow : public QAbstractButton
{
    Q_OBJECT

public:
    // The highlight and ring reach this far past the row's drawn frame, inside the widget.
    static constexpr int bleed = 2;

    QUuid rowId() const { return m_rowId; }
    bool isHovered() const { return m_hovered; }
    // Asked for by the owner, for menus that track keyboard focus themselves.
    void setFocused(bool focused);
    bool isOwnerFocused() const { return m_ownerFocused; }
    bool isHighlighted() const;
    PopupMenuNavigator *navigator() const { return m_navigator; }
    // Whether the fill shows now.
    virtual bool showsFill() const;
    QColor fillColor() const;
    bool showsFocusRing() const;
    QString iconName() const { return m_iconName; }
    bool isCustomIcon() const { return m_isCustomIcon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QuickActionRow(const QString &title, const std::optional<QString> &iconName, bool isCustomIcon, bool hasChevron,
        QWidget *parent);

    virtual PopupMenuNavigator::Row navigatorRow();
    virtual bool isDestructive() const { return false; }
    virtual QColor iconColor() const;
    virtual QColor titleColor() const;
    // A widget drawn in the icon slot in place of a named icon.
    void setIconWidget(QWidget *widget);
    bool hasIconSlot() const;

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Called after the row registered with its navigator, once shown.
    virtual void appeared() { }

private:
    void reportMinY();
    QRect frameRect() const;

    QString m_iconName;
    bool m_isCustomIcon;
    bool m_hasChevron;
    QPointer<QWidget> m_iconWidget;
    bool m_ownerFocused = false;
    bool m_hovered = false;
    QUuid m_rowId = QUuid::createUuid();
    QPointer<PopupMenuNavigator> m_navigator;
};

} // namespace tessary
