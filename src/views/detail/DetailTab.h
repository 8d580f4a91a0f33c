#pragma once

#include "core/RawValue.h"

#include <QList>
#include <QString>

namespace tessary {

// The tabs of the project detail screen, in their order.
enum class DetailTab { overview, deploys, activity, agents, commands, logs, dependencies, variables, backups, envFile };

constexpr auto rawValueTable(DetailTab)
{
    return std::to_array<RawValuePair<DetailTab>>({ { DetailTab::overview, "overview" },
        { DetailTab::deploys, "deploys" }, { DetailTab::activity, "activity" }, { DetailTab::agents, "agents" },
        { DetailTab::commands, "commands" }, { DetailTab::logs, "logs" }, { DetailTab::dependencies, "dependencies" },
        { DetailTab::variables, "variables" }, { DetailTab::backups, "backups" }, { DetailTab::envFile, "envFile" } });
}

// "Overview", "Deploys", "History" … ; ".env" is not translated.
QString title(DetailTab tab);

} // namespace tessary
