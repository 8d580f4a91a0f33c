#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tessary {

class CopyButton;
class PathHoverChip;
class TextLink;

// One label-and-value line of a details sheet: a 100-point caption column, then the value as
// selectable text, a web link or a path chip, and a copy button that shows while the pointer is over
// the row (its space is kept when hidden). A link wins over a path; a path row has no copy button of
// its own (the chip copies).
class DetailRow : public QWidget
{
    Q_OBJECT

public:
    DetailRow(const QString &label, const QString &value, bool monospace = false, bool isLink = false,
        bool isPath = false, bool copyable = false, QWidget *parent = nullptr);

    // The address a link value opens: itself when it starts with "http://" or "https://", else with
    // "https://" in front; nothing when that is not a valid web address.
    static std::optional<QUrl> linkUrl(const QString &value);
    void openLink();
    // What opening a link does (the desktop's browser by default; tests watch it instead).
    void setLinkOpener(std::function<void(const QUrl &)> opener);

    CopyButton *copyButton() const { return m_copy; }
    TextLink *link() const { return m_link; }
    PathHoverChip *pathChip() const { return m_chip; }
    QLabel *valueLabel() const { return m_text; }
    bool isHovering() const { return m_hovering; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshCopy();

    QString m_value;
    bool m_hovering = false;
    CopyButton *m_copy = nullptr;
    TextLink *m_link = nullptr;
    PathHoverChip *m_chip = nullptr;
    QLabel *m_text = nullptr;
    class Fade;
    Fade *m_fade = nullptr;
    std::function<void(const QUrl &)> m_opener;
};

} // namespace tessary
