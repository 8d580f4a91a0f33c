/*
 * Keeps one HerdService per host as a member, so callers for the same host share one object and
 * its state.
 */
#include "services/herd/HerdServices.h"

#include "core/SharedInstance.h"

namespace tessary {

HerdServices &HerdServices::shared()
{
    return SharedInstance<HerdServices>::get();
}

HerdServices::HerdServices()
    : m_herd(ValetHost::herd())
    , m_ferncastle(ValetHost::ferncastle())
{ }

HerdService &HerdServices::forHost(const ValetHost &host)
{
    return host == ValetHost::ferncastle() ? m_ferncastle : m_herd;
}

} // namespace tessary
