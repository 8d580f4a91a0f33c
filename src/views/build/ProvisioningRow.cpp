/*
 * Builds one checklist row: a fixed-width icon cell on the left, and the step label with an
 * optional detail line on the right. The constructor takes the RowState once and derives symbol,
 * icon colour and text tones from it. There is no setter, so a changed outcome needs a new row.
 * The text getters read back from the child widgets rather than from stored copies.
 */
#include "views/build/ProvisioningRow.h"

#include "ui/components/SymbolView.h"
#include "ui/tokens/StatusTones.h"
#include "views/build/BuildViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessary {

ProvisioningRow::ProvisioningRow(
    const QString &label, const std::optional<QString> &detail, RowState state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_icon(new SymbolView(symbol(state), 16, colour(state)))
    , m_label(BuildViewStyle::label(label, BuildViewStyle::font(14),
          state == RowState::pending ? BuildViewStyle::secondaryText() : BuildViewStyle::primaryText()))
{
    // Widgets made without a parent below are adopted by this widget once their layout is attached
    // to it; the texts layout hands over its labels at addLayout().
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The 16 px symbol is centred in a 22 px cell, so labels line up from row to row whatever the
    // symbol.
    auto *icon = new QWidget;
    icon->setFixedWidth(22);
    auto *iconLayout = new QVBoxLayout(icon);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(m_icon, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_label);
    if (detail) {
        // Warning and skipped details take the secondary tone, other states the tertiary one.
        const bool muted = state == RowState::warning || state == RowState::skipped;
        m_detail = BuildViewStyle::label(*detail, BuildViewStyle::font(11),
            muted ? BuildViewStyle::secondaryText() : BuildViewStyle::tertiaryText(), this, true);
        // Caps the detail at two text lines plus 2 px: a line spacing of 14 gives 14 * 2 + 2 = 30.
        // The tooltip carries the whole text for what is cut off.
        m_detail->setMaximumHeight(m_detail->fontMetrics().lineSpacing() * 2 + 2);
        m_detail->setToolTip(*detail);
        texts->addWidget(m_detail);
    }
    row->addLayout(texts, 1);
}

QString ProvisioningRow::labelText() const
{
    return m_label->text();
}

QString ProvisioningRow::detailText() const
{
    // m_detail stays null when the constructor got no detail.
    return m_detail ? m_detail->text() : QString();
}

QString ProvisioningRow::iconSymbol() const
{
    return m_icon->symbol();
}

QString ProvisioningRow::symbol(RowState state)
{
    switch (state) {
    case RowState::done:
        return QStringLiteral("checkmark.circle.fill");
    case RowState::warning:
        return QStringLiteral("exclamationmark.circle.fill");
    case RowState::skipped:
        return QStringLiteral("minus.circle.fill");
    case RowState::failed:
        return QStringLiteral("xmark.circle.fill");
    case RowState::pending:
        break;
    }
    return QStringLiteral("circle");
}

QColor ProvisioningRow::colour(RowState state)
{
    switch (state) {
    case RowState::done:
        return Theme::successColor().resolved();
    case RowState::warning:
    case RowState::skipped:
        return Theme::warningColor().resolved();
    case RowState::failed:
        return Theme::dangerColor().resolved();
    case RowState::pending:
        break;
    }
    QColor faint = BuildViewStyle::secondaryText();
    // Scales the tone's own alpha instead of replacing it: 1.0 becomes 0.4, 0.5 becomes 0.2.
    faint.setAlphaF(faint.alphaF() * 0.4f);
    return faint;
}

} // namespace tessary
