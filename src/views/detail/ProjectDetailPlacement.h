#pragma once

#include "views/detail/DetailTab.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tessary {

// What outlives one detail screen: the tab and environment name shown last, and the project the
// project picker is switching to (so the new screen opens on the same tab). In memory only.
class ProjectDetailPlacement
{
public:
    static ProjectDetailPlacement &shared();

    DetailTab tab = DetailTab::overview;
    QString environmentName = QStringLiteral("local");
    std::optional<QUuid> carryOverProjectId;
};

} // namespace tessary
