#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tessary {

class StyledButton;

// The wizard's step counter, Back button and primary button. The primary button is the default
// action: Return presses it while it is enabled.
class WizardFooter : public QWidget
{
    // No signals of its own: plain widgets without meta-object code, translated under their own name.
    Q_DECLARE_TR_FUNCTIONS(WizardFooter)

public:
    // A field with this property set keeps Return to itself (the password field).
    static constexpr const char *ignoresReturnProperty = "wizardIgnoresReturn";

    WizardFooter(const QString &stepLabel, const std::optional<QString> &backTitle, const QString &primaryTitle,
        const QString &primaryIcon, bool primaryEnabled, std::function<void()> onBack, std::function<void()> onPrimary,
        QWidget *parent = nullptr);

    QLabel *stepLabel() const { return m_stepLabel; }
    StyledButton *backButton() const { return m_back; }
    StyledButton *primaryButton() const { return m_primary; }

private:
    QLabel *m_stepLabel;
    StyledButton *m_back = nullptr;
    StyledButton *m_primary;
};

} // namespace tessary
