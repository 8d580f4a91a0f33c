#pragma once

#include "services/toasts/Toast.h"
#include "services/toasts/ToastStopConfirmation.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace tessary {

// One toast on screen, in the look of its style: a one-line capsule for success and info; an issue
// card for errors and warnings that opens into its failures or full text with a copy button; a
// progress card for running work with a ring or spinner, a shimmering headline and the elapsed time,
// opening into the message, the detail rows or the output, a bar and a Stop button that asks first.
//
// It never talks to the toast service: what it can do goes out through `onDismiss` (close button,
// and after an action ran), `onCancel` (the confirmed stop) and the toast's own closures. The host
// keeps one card per toast id and hands it each new record, so the card's own state (open, copied,
// asking to stop) carries over an update, also one that changes the style.
class ToastNotification : public QWidget
{
    Q_OBJECT

public:
    ToastNotification(const Toast &toast, std::function<void()> onDismiss, std::function<void()> onCancel,
        std::optional<qreal> uniformWidth = std::nullopt, bool isTucked = false, QWidget *parent = nullptr);
    ~ToastNotification() override;

    const Toast &toast() const { return m_toast; }
    void setToast(const Toast &toast);
    void setOnDismiss(std::function<void()> onDismiss);
    void setOnCancel(std::function<void()> onCancel);
    void setUniformWidth(std::optional<qreal> width);
    // A tucked card lies under another card: its content is hidden and inert, its face stays.
    void setTucked(bool tucked);
    bool isTucked() const { return m_isTucked; }
    void setStopConfirmation(const ToastStopConfirmation &confirmation) { m_stopConfirmation = confirmation; }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isCopied() const { return m_copied; }
    bool isShowingCancelConfirm() const { return m_confirm != nullptr; }
    QMessageBox *cancelConfirmation() const { return m_confirm; }

    // The drawn card, without the room its shadow takes around it.
    QSize faceSize() const;
    QRect faceRect() const;
    // Draws the face this size instead (tucked cards shrink behind the front card); nothing: its own.
    void setFaceOverride(std::optional<QSizeF> size);

    QSize sizeHint() const override;

    // "m:ss" from a number of seconds; the minutes go on past 59.
    static QString elapsedText(qint64 seconds);
    static int maximumFaceWidth(const Toast &toast, bool expanded);

Q_SIGNALS:
    void faceSizeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QWidget *buildCapsule();
    QWidget *buildIssueCard();
    QWidget *buildProgressCard();
    QWidget *actionButtons();
    QWidget *detailRow(const ToastDetailItem &item);
    void headerTapped();
    void copy();
    void askToStop();
    void refreshElapsed();
    QString elapsedNow() const;
    void placeContent();
    int trailingPadding() const;

    Toast m_toast;
    std::function<void()> m_onDismiss;
    std::function<void()> m_onCancel;
    std::optional<qreal> m_uniformWidth;
    bool m_isTucked;
    bool m_expanded = false;
    bool m_copied = false;
    ToastStopConfirmation m_stopConfirmation;
    std::optional<QSizeF> m_faceOverride;
    QWidget *m_content = nullptr;
    QWidget *m_header = nullptr;
    QPointer<QMessageBox> m_confirm;
    QTimer *m_elapsedTimer;
    QList<QPointer<QWidget>> m_elapsedLabels;
};

} // namespace tessary
