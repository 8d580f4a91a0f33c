/*
 * Gives the overlay tests a themed window, enter and leave events without a real pointer, sample
 * toasts and a fixture that switches the colour scheme. The scheme goes into the appearance
 * settings, and a window takes its background from the theme once, when it is made. A test
 * therefore sets the scheme first and builds its widgets afterwards.
 */
#pragma once

#include "../Gallery.h"
#include "../UiTestEnvironment.h"
#include "services/toasts/ManualDeferredWork.h"
#include "services/toasts/Toast.h"
#include "ui/tokens/AppearanceKeys.h"
#include "ui/tokens/Theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>

namespace tessary::test {

// A plain window in the theme's background, the stand-in for the main window the overlays install on.
inline std::unique_ptr<QWidget> makeWindow(QSize size = QSize(800, 600))
{
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::windowBackground());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->resize(size);
    return window;
}

inline void sendEnter(QWidget *widget)
{
    // The event carries the widget's centre in local, window and global form. It is delivered
    // before the call returns, so a test can check the hover state at once.
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

inline void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline Toast makeToast(ToastStyle::Kind kind, const QString &title, const QString &message = QString())
{
    // Only a progress toast starts with a fraction, 0.4; the other kinds get 0.
    return Toast(title, message, ToastStyle { kind, kind == ToastStyle::Kind::progress ? 0.4 : 0 });
}

class OverlayTest : public UiTest
{
protected:
    void useScheme(ColorScheme scheme)
    {
        // Both settings are written, so the result does not depend on a theme set earlier.
        setText(AppearanceKeys::colorTheme, QStringLiteral("Default"));
        setText(AppearanceKeys::colorScheme,
            scheme == ColorScheme::dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
    }

    static QString suffix(ColorScheme scheme)
    {
        return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    }
};

} // namespace tessary::test
