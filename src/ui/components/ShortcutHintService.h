#pragma once

#include <QObject>

namespace tessary {

// Whether keyboard-shortcut hints show: while Alt is held alone. Any other key, a click, letting go
// of Alt or the application losing focus hides them. Its watch on the application's input is
// installed once, by the first hinted control shown. The application's composition root builds the
// one instance; without it no hints show.
class ShortcutHintService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShowingHints READ isShowingHints NOTIFY isShowingHintsChanged)

public:
    explicit ShortcutHintService(QObject *parent = nullptr);

    static ShortcutHintService &shared();
    static bool isAvailable();

    bool isShowingHints() const { return m_showing; }
    void setShowingHints(bool showing);
    void startMonitoring();
    bool isMonitoring() const { return m_monitoring; }

Q_SIGNALS:
    void isShowingHintsChanged(bool showing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_showing = false;
    bool m_monitoring = false;
};

} // namespace tessary
