#pragma once

#include "services/toasts/Toast.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace tessary {

class DeferredWork;
class ToastNotification;

// One toast of a view's own, without the toast service (the backup sheets and the settings screen
// show their notices this way): at the view's bottom centre, 24 points above its bottom edge. The view
// sets a record to show it and clears it to remove it; the card's close and stop clear it too. A
// success or info toast clears itself `autoDismissDelay` seconds after it is first shown, and a shown
// toast that turns into a success does so from then; a later record is never cleared by an earlier
// one's delay.
//   auto *notice = ToastModifier::install(settingsView);
//   notice->setToast(Toast(tr("Saved"), QString(), ToastStyle::success()));
class ToastModifier : public QObject
{
    Q_OBJECT

public:
    static ToastModifier *install(QWidget *view, double autoDismissDelay = 3, DeferredWork *deferred = nullptr);

    const std::optional<Toast> &toast() const { return m_toast; }
    void setToast(const std::optional<Toast> &toast);
    ToastNotification *card() const { return m_card; }

Q_SIGNALS:
    void toastChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ToastModifier(QWidget *view, double autoDismissDelay, DeferredWork *deferred);
    void scheduleExpiry();
    void place();

    QPointer<QWidget> m_view;
    double m_autoDismissDelay;
    DeferredWork *m_deferred;
    std::optional<Toast> m_toast;
    QPointer<ToastNotification> m_card;
    // The jobs are never cancelled (their id check makes a stale one harmless); they go with this.
    std::vector<std::unique_ptr<QObject>> m_jobs;
};

} // namespace tessary
