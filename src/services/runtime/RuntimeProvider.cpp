/*
 * Supplies the answers of a provider with no address of its own and no database transfer, so such
 * a provider need not override these methods.
 */
#include "services/runtime/RuntimeProvider.h"

namespace tessary {

std::optional<QUrl> RuntimeProvider::localUrl(const Project &) const
{
    return std::nullopt;
}

QCoro::Task<DatabaseTransferOutcome> RuntimeProvider::backupDatabase(Project &, const QString &, bool)
{
    co_return DatabaseTransferOutcome::unsupported();
}

QCoro::Task<DatabaseTransferOutcome> RuntimeProvider::restoreDatabase(Project &, const QString &, bool)
{
    co_return DatabaseTransferOutcome::unsupported();
}

} // namespace tessary
