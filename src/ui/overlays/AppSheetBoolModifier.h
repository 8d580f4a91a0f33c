#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

class QWidget;

namespace tessary {

class AppSheetPresenter;

// Presents a sheet while a flag is on, for one presenting view. Turning the flag on presents, off
// dismisses; the sheet closing itself (its close button, Escape) turns the flag off through
// `presentedChanged`. A view that goes away (destroyed or hidden) dismisses its sheet and leaves the
// flag as it was. One id per modifier, so presenting again replaces the sheet in place.
//   auto *sheet = new AppSheetBoolModifier(button, [] { return new RenameSheet; });
//   connect(button, &QPushButton::clicked, sheet, [sheet] { sheet->setPresented(true); });
class AppSheetBoolModifier : public QObject
{
    Q_OBJECT

public:
    AppSheetBoolModifier(QWidget *view, std::function<QWidget *()> sheetContent, bool sizesToContent = false,
        bool scrollsItsOwnContent = false);
    AppSheetBoolModifier(QWidget *view, std::function<QWidget *()> sheetContent, bool sizesToContent,
        bool scrollsItsOwnContent, AppSheetPresenter &presenter);
    ~AppSheetBoolModifier() override;

    QUuid id() const { return m_id; }
    bool isPresented() const { return m_isPresented; }
    void setPresented(bool presented);

Q_SIGNALS:
    void presentedChanged(bool presented);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present();

    QPointer<QWidget> m_view;
    std::function<QWidget *()> m_sheetContent;
    bool m_sizesToContent;
    bool m_scrollsItsOwnContent;
    QPointer<AppSheetPresenter> m_presenter;
    QUuid m_id = QUuid::createUuid();
    bool m_isPresented = false;
};

} // namespace tessary
