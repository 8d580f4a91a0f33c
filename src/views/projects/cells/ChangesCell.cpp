/*
 * Shows a project's git state as a status line with an optional branch line below it. The
 * constructor creates the column layout once, and rebuild() fills it from m_info, both at
 * construction and whenever setInfo() receives a different value. The static helpers hold the
 * wording and the branch rule without needing a widget. For changed lines rebuild() builds its own
 * coloured labels instead of using statusText(), so a change to that format has to be made in both
 * places.
 */
#include "views/projects/cells/ChangesCell.h"

#include "ui/components/ComponentStyle.h"
#include "ui/components/SymbolView.h"
#include "ui/tokens/StatusTones.h"
#include "views/projects/cells/DiffBlocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessary {

namespace {

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    // Plain text keeps a branch name or count that contains markup characters from being read as
    // rich text.
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

} // namespace

ChangesCell::ChangesCell(const std::optional<GitInfo> &info, QWidget *parent)
    : QWidget(parent)
    , m_info(info)
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(2);
    rebuild();
}

void ChangesCell::setInfo(const std::optional<GitInfo> &info)
{
    // An equal value leaves the existing child widgets alone, so repeated updates cost no rebuild.
    if (info == m_info)
        return;
    m_info = info;
    rebuild();
}

QString ChangesCell::compactCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    // From ten thousand on the decimals are dropped: 12,345 gives 12.345 and "12k". Below that one
    // decimal is kept, and rounding can still reach ten: 9,960 gives "10.0k", which the
    // replacement below shortens to "10k".
    const double thousands = double(count) / 1000.0;
    QString text = QString::asprintf(thousands >= 10 ? "%.0fk" : "%.1fk", thousands);
    return text.replace(QStringLiteral(".0k"), QStringLiteral("k"));
}

QString ChangesCell::statusText(const std::optional<GitInfo> &info)
{
    if (!info)
        return QStringLiteral("—");
    // Line counts take precedence over the file flags, and a side with zero is left out, so 0
    // added and 4 deleted reads "-4".
    if (info->linesAdded > 0 || info->linesDeleted > 0) {
        QStringList parts;
        if (info->linesAdded >= 1)
            parts.append(QStringLiteral("+") + compactCount(info->linesAdded));
        if (info->linesDeleted >= 1)
            parts.append(QStringLiteral("-") + compactCount(info->linesDeleted));
        return parts.join(QLatin1Char(' '));
    }
    if (info->hasUncommittedChanges || info->hasUntrackedFiles) {
        const qint64 files = info->modifiedCount + info->untrackedCount;
        // The number is put in by replace() because tr() does not fill in %lld; translations must
        // therefore keep that placeholder literally.
        return files == 1 ? tr("%lld file changed").replace(QStringLiteral("%lld"), QString::number(files))
                          : tr("%lld files changed").replace(QStringLiteral("%lld"), QString::number(files));
    }
    return tr("No changes");
}

std::optional<QString> ChangesCell::shownBranch(const std::optional<GitInfo> &info)
{
    if (!info || !info->currentBranch || info->currentBranch->isEmpty())
        return std::nullopt;
    // Lower case is used only for the comparison, so "Main" is hidden too while other names are
    // returned with their own spelling.
    const QString lower = info->currentBranch->toLower();
    if (lower == QLatin1String("main") || lower == QLatin1String("master"))
        return std::nullopt;
    return info->currentBranch;
}

void ChangesCell::rebuild()
{
    QLayout *column = layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() leaves the widget alive until control returns to the event loop, so it
            // is hidden now to keep it from showing beside its replacement.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                if (QWidget *widget = child->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete child;
            }
        }
        // takeAt() hands over ownership of the item. For a row the item is the inner layout
        // itself, so `inner` must not be used after this.
        delete item;
    }
    const QFont small = ComponentStyle::font(11, QFont::Normal);
    if (!m_info) {
        column->addWidget(label(QStringLiteral("—"), small, ComponentStyle::tertiary(), this));
        return;
    }
    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    if (m_info->linesAdded > 0 || m_info->linesDeleted > 0) {
        status->addWidget(new DiffBlocks(m_info->linesAdded, m_info->linesDeleted, this));
        auto *counts = new QHBoxLayout;
        counts->setSpacing(5);
        const QFont mono = ComponentStyle::monospaceFont(11, QFont::Normal);
        if (m_info->linesAdded >= 1)
            counts->addWidget(label(
                QStringLiteral("+") + compactCount(m_info->linesAdded), mono, Theme::successColor().resolved(), this));
        if (m_info->linesDeleted >= 1)
            counts->addWidget(label(
                QStringLiteral("-") + compactCount(m_info->linesDeleted), mono, Theme::dangerColor().resolved(), this));
        status->addLayout(counts);
    } else {
        status->addWidget(new DiffBlocks(0, 0, this));
        const bool changed = m_info->hasUncommittedChanges || m_info->hasUntrackedFiles;
        status->addWidget(
            label(statusText(m_info), small, changed ? ComponentStyle::secondary() : ComponentStyle::tertiary(), this));
    }
    status->addStretch(1);
    // layout() returns a plain QLayout, which has no addLayout(); the cast holds because the
    // constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(column)->addLayout(status);

    if (const auto branch = shownBranch(m_info)) {
        auto *line = new QHBoxLayout;
        line->setSpacing(3);
        line->addWidget(new SymbolView(QStringLiteral("icon-git-branch"), 8, ComponentStyle::tertiary(), this));
        // Created empty so that its font is already set when the text is measured for eliding.
        QLabel *name = label(QString(), ComponentStyle::font(10, QFont::Normal), ComponentStyle::tertiary(), this);
        // The branch line fits in 96 pixels: 8 for the icon and 3 for the spacing leave 85 for the
        // name. A longer name is elided, with the full one in the tooltip.
        name->setMaximumWidth(96 - 11);
        name->setText(name->fontMetrics().elidedText(*branch, Qt::ElideRight, 96 - 11));
        name->setToolTip(*branch);
        line->addWidget(name);
        line->addStretch(1);
        static_cast<QVBoxLayout *>(column)->addLayout(line);
    }
}

} // namespace tessary
