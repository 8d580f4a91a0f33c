#pragma once

#include <QWidget>

#include <functional>

namespace tessary {

class PathHoverChip;
class StyledButton;

// The read-only path field of a folder or file chosen with "Browse": the path as a chip (copy and
// open on hover), at least 24 points of room, the Browse button, and a hairline along the bottom.
class BrowseInput : public QWidget
{
    Q_OBJECT

public:
    BrowseInput(const QString &path, const QString &placeholder, const QString &icon, std::function<void()> onBrowse,
        QWidget *parent = nullptr);

    void setPath(const QString &path);
    PathHoverChip *chip() const { return m_chip; }
    StyledButton *browseButton() const { return m_browse; }
    QString icon() const { return m_icon; }
    QColor hairlineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PathHoverChip *m_chip;
    StyledButton *m_browse;
    QString m_icon;
};

} // namespace tessary
