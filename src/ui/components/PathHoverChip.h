#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace tessary {

class HoverIconButton;
class MotionDriver;

// One path (or shell command) on one line, cut in the middle when too long. Under the pointer a soft
// plate fades in behind it and small buttons follow the text: copy, run in the terminal (with a run
// action), open in the file manager (with `canReveal`). An empty path shows the placeholder in grey
// and offers nothing. The plate reaches 6 points left and right and 4 above and below the text; that
// margin is part of the chip's size.
class PathHoverChip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int horizontalMargin = 6;
    static constexpr int verticalMargin = 4;
    static constexpr int copiedMilliseconds = 1500;

    PathHoverChip(const QString &path, const QString &placeholder, bool monospaced, bool canReveal, bool isCode,
        std::function<void()> onRun = {}, QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }
    QString shownText() const;
    QColor textColor() const;
    QFont textFont() const;
    bool isActive() const { return m_hovering && !m_path.isEmpty(); }
    bool justCopied() const { return m_justCopied; }
    // The buttons shown now, in order.
    QList<HoverIconButton *> actionButtons() const;
    // Accessible action names, empty for an empty path.
    QStringList accessibilityActions() const;

    void copyPath();
    void revealPath();
    // What revealing does (the file manager by default; tests watch it instead).
    void setRevealHandler(std::function<void(const QString &)> handler);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshButtons();
    int buttonsWidth() const;
    void placeButtons();

    QString m_path;
    QString m_placeholder;
    bool m_monospaced;
    bool m_canReveal;
    bool m_isCode;
    std::function<void()> m_onRun;
    std::function<void(const QString &)> m_reveal;
    bool m_hovering = false;
    bool m_justCopied = false;
    HoverIconButton *m_copy;
    HoverIconButton *m_run = nullptr;
    HoverIconButton *m_revealButton = nullptr;
    MotionDriver *m_plate;
};

} // namespace tessary
