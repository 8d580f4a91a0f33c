#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace tessary {

class SymbolView;

// One step of a finished build in the provisioning checklist: an outcome icon, the step's name and
// an optional short detail.
class ProvisioningRow : public QWidget
{
    Q_OBJECT

public:
    enum class RowState { done, warning, skipped, failed, pending };

    ProvisioningRow(
        const QString &label, const std::optional<QString> &detail, RowState state, QWidget *parent = nullptr);

    RowState state() const { return m_state; }
    QString labelText() const;
    // Empty when the row has no detail line.
    QString detailText() const;
    QString iconSymbol() const;

    static QString symbol(RowState state);
    static QColor colour(RowState state);

private:
    RowState m_state;
    SymbolView *m_icon;
    QLabel *m_label;
    QLabel *m_detail = nullptr;
};

} // namespace tessary
