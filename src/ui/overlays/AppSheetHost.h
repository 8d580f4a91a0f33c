#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace tessary {

class AppSheetCard;
class AppSheetPresenter;

// Draws the sheet presenter's stack over one window: while a sheet is active the window's own content
// is disabled and blurred, and every entry is a card centred over it on a dimmed backdrop; only the
// top card takes input, the ones below stay visible under its dimming. The window stays movable by
// the dimmed area (see WindowDragExclusion). The main window installs it once, after its content:
//   AppSheetHost::install(mainWindow);
// It never closes a sheet itself: sheets end through the presenter.
class AppSheetHost : public QWidget
{
    Q_OBJECT

public:
    static AppSheetHost *install(QWidget *window);
    static AppSheetHost *install(QWidget *window, AppSheetPresenter &presenter);

    QList<AppSheetCard *> cards() const;
    AppSheetCard *card(const QUuid &id) const;
    // Whether the window's content is held back (disabled and blurred) for a sheet.
    bool holdsContent() const { return m_holdsContent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppSheetHost(QWidget *window, AppSheetPresenter &presenter);
    void sync();
    void holdContent(bool hold);

    AppSheetPresenter &m_presenter;
    QHash<QUuid, QPointer<AppSheetCard>> m_cards;
    QList<QPointer<QWidget>> m_heldBack;
    bool m_holdsContent = false;
};

} // namespace tessary
