#pragma once

#include "ui/tokens/ColorScheme.h"

#include <QColor>
#include <QDBusMessage>
#include <QObject>

#include <optional>

namespace tessary {

// What the desktop says about appearance: its colour scheme, its accent colour and its accessibility
// wishes. Read from the XDG desktop portal's settings (org.freedesktop.appearance color-scheme,
// accent-color and contrast, and GNOME's enable-animations) and kept current from its SettingChanged
// signal; without a portal the colour scheme comes from the lightness of the platform palette the
// application started with. The composition root builds one instance; tokens read it on the GUI
// thread, and until it is built they see a light desktop with no wishes.
class SystemAppearance : public QObject
{
    Q_OBJECT

public:
    struct Values
    {
        ColorScheme colorScheme = ColorScheme::light;
        // Nothing when the desktop names no accent colour.
        std::optional<QColor> accentColor;
        bool prefersHigherContrast = false;
        bool reducesMotion = false;

        friend bool operator==(const Values &, const Values &) = default;
    };

    // Takes the palette's lightness as the first answer; call readDesktop() to ask the portal.
    explicit SystemAppearance(QObject *parent = nullptr);

    static SystemAppearance &shared();
    // The installed instance's values, or the defaults while none is installed.
    static Values current();

    Values values() const { return m_values; }

    // Asks the portal (asynchronously) and follows its changes from then on.
    void readDesktop();

    // Used by the portal reader, and by tests that need a given desktop.
    void setValues(const Values &values);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    void read(const QString &nameSpace, const QString &key);
    void apply(const QString &nameSpace, const QString &key, const QVariant &value);

    Values m_values;
};

} // namespace tessary
