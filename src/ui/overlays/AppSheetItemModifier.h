#pragma once

#include "ui/overlays/AppSheetPresenter.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessary {

// Presents a sheet while an item is set, for one presenting view: setting an item presents it, clearing
// it dismisses; an item of another identity replaces the sheet in place (same card, new content, no
// animation), while a changed value of the same identity keeps the sheet as it was built. The sheet
// closing itself clears the item (`itemCleared`). A view that goes away dismisses its sheet and keeps
// its item. `Item` needs an `id` member comparable with ==.
//   auto *editor = new AppSheetItemModifier<Project>(list, [](const Project &p) { return new EditSheet(p); });
//   editor->setItem(project);
template <typename Item> class AppSheetItemModifier : public QObject
{
public:
    using Content = std::function<QWidget *(const Item &)>;

    AppSheetItemModifier(QWidget *view, Content sheetContent, bool sizesToContent = false,
        bool scrollsItsOwnContent = false, AppSheetPresenter *presenter = nullptr)
        : QObject(view)
        , m_view(view)
        , m_sheetContent(std::move(sheetContent))
        , m_sizesToContent(sizesToContent)
        , m_scrollsItsOwnContent(scrollsItsOwnContent)
        , m_presenter(presenter ? presenter : &AppSheetPresenter::shared())
    {
        view->installEventFilter(this);
    }

    ~AppSheetItemModifier() override
    {
        if (m_presenter)
            m_presenter->dismiss(m_id);
    }

    QUuid id() const { return m_id; }
    const std::optional<Item> &item() const { return m_item; }
    // Told when the sheet cleared the item itself.
    std::function<void()> itemCleared;

    void setItem(const std::optional<Item> &item)
    {
        const bool sameIdentity = item.has_value() == m_item.has_value() && (!item || item->id == m_item->id);
        m_item = item;
        if (sameIdentity)
            return;
        sync();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Hide && m_presenter && !m_view->window()->isHidden())
            m_presenter->dismiss(m_id);
        return QObject::eventFilter(watched, event);
    }

private:
    void sync()
    {
        if (!m_presenter)
            return;
        if (!m_item) {
            m_presenter->dismiss(m_id);
            return;
        }
        const Item captured = *m_item;
        const Content content = m_sheetContent;
        QPointer<QObject> self(this);
        m_presenter->present(
            m_id,
            [self, this] {
                if (!self)
                    return;
                setItem(std::nullopt);
                if (itemCleared)
                    itemCleared();
            },
            m_sizesToContent, m_scrollsItsOwnContent, [content, captured] { return content(captured); });
    }

    QPointer<QWidget> m_view;
    Content m_sheetContent;
    bool m_sizesToContent;
    bool m_scrollsItsOwnContent;
    QPointer<AppSheetPresenter> m_presenter;
    QUuid m_id = QUuid::createUuid();
    std::optional<Item> m_item;
};

} // namespace tessary
