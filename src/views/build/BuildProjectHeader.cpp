/*
 * Shows the project in a single row that is built once and refilled on demand. The constructor
 * ends with refresh(), which reads the stack, start mode, name and domain from the model again.
 * Nothing here listens to the model, so the owner has to call refresh() after one of these
 * changes. The text getters read the labels and so report what the last refresh put there.
 */
#include "views/build/BuildProjectHeader.h"

#include "services/creation/ProjectCreationViewModel.h"
#include "ui/components/AssetIcon.h"
#include "ui/components/Badge.h"
#include "ui/components/BadgeStyle.h"
#include "ui/tokens/Theme.h"
#include "views/build/BuildViewStyle.h"
#include "views/build/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tessary {

BuildProjectHeader::BuildProjectHeader(ProjectCreationViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new QHBoxLayout(this))
    , m_name(new ElidedLabel(Qt::ElideMiddle))
    , m_domain(new ElidedLabel(Qt::ElideRight))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_name->setFont(BuildViewStyle::font(13, QFont::Medium));
    m_domain->setFont(BuildViewStyle::monospacedFont(12));
    // The name keeps more of itself than the domain when the row is short.
    static_cast<ElidedLabel *>(m_name)->setMinimumCharacters(12);
    BuildViewStyle::setTextColor(m_name, BuildViewStyle::primaryText());
    m_row->addWidget(m_name);
    m_row->addWidget(m_domain);
    m_row->addStretch(1);
    m_row->addWidget(new Badge(tr("Building…"), QString(), BadgeStyle::fixed(BadgeStyle::Kind::secondary), this));
    refresh();
}

void BuildProjectHeader::refresh()
{
    const Stack *stack = m_model.selectedStack();
    // A blank project gets no icon even while a stack is selected, and without a stack there is
    // nothing to draw.
    const bool wantsIcon = stack && m_model.startMode() != ProjectStartMode::blank;
    // Deleting the widget also takes it out of the row, so repeated refreshes don't pile up icons
    // and the next one can go in at index 0, before the name.
    delete m_icon;
    m_icon = nullptr;
    if (wantsIcon) {
        m_icon = new AssetIcon(stack->customIcon(), stack->icon(), stack->customIcon() ? 16 : 11, this);
        m_row->insertWidget(0, m_icon, 0, Qt::AlignVCenter);
    }
    m_name->setText(m_model.configuration().projectName);
    m_name->setToolTip(m_name->text());
    const std::optional<QString> domain = localDomain(m_model);
    m_domain->setVisible(domain.has_value());
    m_domain->setText(domain.value_or(QString()));
    BuildViewStyle::setTextColor(m_domain, Theme::accent());
}

std::optional<QString> BuildProjectHeader::localDomain(const ProjectCreationViewModel &model)
{
    const auto &herd = model.configuration().herdSettings;
    if (!herd || !herd->linkToHerd)
        return std::nullopt;
    return slugify(model.configuration().projectName) + QStringLiteral(".test");
}

QString BuildProjectHeader::nameText() const
{
    return m_name->text();
}

QString BuildProjectHeader::domainText() const
{
    // Asks for the label's own hidden flag, not for visibility on screen, so the domain is
    // reported even before the window is shown.
    return m_domain->isHidden() ? QString() : m_domain->text();
}

bool BuildProjectHeader::showsIcon() const
{
    return m_icon != nullptr;
}

} // namespace tessary
