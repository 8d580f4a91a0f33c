#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tessary {

// A card grouping the rows of a form: an optional header above a rounded, lightly filled container
// with a hairline border, its rows stacked 16 points apart or separated by dividers. A subtree marked
// plain (setPlain on any ancestor) draws its sections without fill, border or insets, for content
// embedded in a container that has its own frame.
class RoundedSection : public QWidget
{
    Q_OBJECT

public:
    // A title header (empty: none).
    RoundedSection(
        const QString &title, bool divided, std::optional<QColor> borderTint = std::nullopt, QWidget *parent = nullptr);
    // A header of the caller's (null: none).
    RoundedSection(
        QWidget *header, bool divided, std::optional<QColor> borderTint = std::nullopt, QWidget *parent = nullptr);

    // Adds a row; rows sharing the last row's identity get no divider below them.
    void addRow(QWidget *row, const QString &id = {});
    QWidget *card() const { return m_card; }
    QWidget *header() const { return m_header; }
    bool isDivided() const { return m_divided; }
    QList<QWidget *> dividers() const { return m_dividers; }

    // Marks a subtree: every section inside draws plain.
    static void setPlain(QWidget *subtree, bool plain);
    bool isPlain() const;
    QColor borderColor() const;
    QColor fillColor() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(QWidget *header);
    void arrange();

    QWidget *m_header = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QVBoxLayout *m_outer = nullptr;
    bool m_divided;
    std::optional<QColor> m_borderTint;
    QList<std::pair<QString, QWidget *>> m_rows;
    QList<QWidget *> m_dividers;
    bool m_appliedPlain = false;
};

} // namespace tessary
