#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tessary {

// The column of a settings page: rows 20 pixels apart, with the platform's default padding around
// them unless an enclosing container marked itself "settings form plain" (it brings its own).
class SettingsForm : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsForm(QWidget *parent = nullptr);

    void addRow(QWidget *row);
    QVBoxLayout *rows() const { return m_rows; }

    // The environment value settingsFormPlain: set on a container, read by every form inside it.
    static void setSettingsFormPlain(QWidget *container, bool plain);
    bool isPlain() const;

    static constexpr int rowSpacing = 20;
    static constexpr int defaultPadding = 16;

protected:
    bool event(QEvent *event) override;

private:
    void applyPadding();

    QVBoxLayout *m_rows;
};

} // namespace tessary
