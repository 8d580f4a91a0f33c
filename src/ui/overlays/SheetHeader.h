#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tessary {

class SheetCloseButton;

// The title row at the top of a sheet: a 20-point title on one line (cut with an ellipsis), an optional
// wrapping subtitle, and, when the sheet can be closed, a close button that also answers Escape.
// `icon` and `iconColor` are kept for the sheets that pass them; the row does not draw them.
class SheetHeader : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        std::optional<QString> subtitle;
        std::optional<QString> icon;
        std::optional<QColor> iconColor;
        std::function<void()> onDismiss;
    };

    explicit SheetHeader(const Options &options, QWidget *parent = nullptr);

    SheetCloseButton *closeButton() const { return m_close; }
    QString displayedTitle() const;
    QLabel *subtitleLabel() const { return m_subtitle; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Options m_options;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
    SheetCloseButton *m_close = nullptr;
};

} // namespace tessary
