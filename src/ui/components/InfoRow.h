#pragma once

#include "ui/tokens/DynamicColor.h"

#include <QUuid>
#include <QWidget>

#include <functional>

namespace tessary {

// One line of a short facts list: a label with its value, a grey hint, a status line with a coloured
// symbol, a git branch, or a view of the caller's. No padding or background of its own. Every row has
// a fresh identity.
class InfoRow : public QWidget
{
    Q_OBJECT

public:
    enum class StatusStyle { success, warning, error, secondary };

    static InfoRow *labeled(const QString &label, const QString &value, QWidget *parent = nullptr);
    static InfoRow *hint(const QString &text, QWidget *parent = nullptr);
    static InfoRow *status(const QString &text, const QString &symbol, StatusStyle style, QWidget *parent = nullptr);
    static InfoRow *branch(const QString &name, QWidget *parent = nullptr);
    static InfoRow *custom(const std::function<QWidget *()> &makeView, QWidget *parent = nullptr);

    QUuid id() const { return m_id; }
    static QColor statusColor(StatusStyle style);

private:
    explicit InfoRow(QWidget *parent);

    QUuid m_id;
};

} // namespace tessary
