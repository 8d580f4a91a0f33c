#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace tessary {

// The title row above a list or group of cards: a 17-point title, an optional inverted count pill
// (with an optional word after the number), an optional caption and optional trailing controls at
// the right edge.
class SectionHeader : public QWidget
{
    Q_OBJECT

public:
    SectionHeader(const QString &title, std::optional<qint64> count = std::nullopt, const QString &countSuffix = {},
        const QString &caption = {}, QMargins padding = {}, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    // What the pill reads, e.g. "3 projects"; empty without a count.
    QString countPillText() const;
    QLabel *titleLabel() const { return m_title; }

private:
    QLabel *m_title;
    std::optional<qint64> m_count;
    QString m_countSuffix;
};

} // namespace tessary
