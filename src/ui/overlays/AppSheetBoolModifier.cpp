/*
 * Ties a sheet to an on/off flag and to the life of one view. setPresented() passes changes to the
 * presenter under a fixed id, and the sheet's own closing comes back through the same method.
 * Hiding or destroying the view dismisses the sheet without going through the flag.
 */
#include "ui/overlays/AppSheetBoolModifier.h"

#include "ui/overlays/AppSheetPresenter.h"

#include <QEvent>
#include <QWidget>

namespace tessary {

AppSheetBoolModifier::AppSheetBoolModifier(
    QWidget *view, std::function<QWidget *()> sheetContent, bool sizesToContent, bool scrollsItsOwnContent)
    : AppSheetBoolModifier(
        view, std::move(sheetContent), sizesToContent, scrollsItsOwnContent, AppSheetPresenter::shared())
{ }

AppSheetBoolModifier::AppSheetBoolModifier(QWidget *view, std::function<QWidget *()> sheetContent, bool sizesToContent,
    bool scrollsItsOwnContent, AppSheetPresenter &presenter)
    : QObject(view)
    , m_view(view)
    , m_sheetContent(std::move(sheetContent))
    , m_sizesToContent(sizesToContent)
    , m_scrollsItsOwnContent(scrollsItsOwnContent)
    , m_presenter(&presenter)
{
    view->installEventFilter(this);
}

AppSheetBoolModifier::~AppSheetBoolModifier()
{
    if (m_presenter)
        m_presenter->dismiss(m_id);
}

void AppSheetBoolModifier::setPresented(bool presented)
{
    if (presented == m_isPresented)
        return;
    // The flag changes before the presenter is called, so a nested call with the same value
    // returns early. The signal comes last, once the request has been made.
    m_isPresented = presented;
    if (presented)
        present();
    else if (m_presenter)
        m_presenter->dismiss(m_id);
    Q_EMIT presentedChanged(presented);
}

void AppSheetBoolModifier::present()
{
    if (!m_presenter)
        return;
    // The presenter may hold the callback longer than this object lives, so it checks a QPointer
    // instead of using this.
    QPointer<AppSheetBoolModifier> self(this);
    m_presenter->present(
        m_id,
        [self] {
            if (self)
                self->setPresented(false);
        },
        m_sizesToContent, m_scrollsItsOwnContent, m_sheetContent);
}

bool AppSheetBoolModifier::eventFilter(QObject *watched, QEvent *event)
{
    // The view going off screen takes its sheet with it; the flag keeps its value.
    if (watched == m_view && event->type() == QEvent::Hide && m_presenter && !m_view->window()->isHidden())
        m_presenter->dismiss(m_id);
    // The event is only observed, so the view still handles its own hiding. When the whole window
    // is hidden, the check above fails and the sheet is left alone.
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
