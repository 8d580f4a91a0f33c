#pragma once

#include "services/herd/HerdService.h"

namespace tessary {

// The two host services of the process, Laravel Herd's and Ferncastle's, as the composition root
// builds them; HerdService::forHost() hands them out.
class HerdServices
{
public:
    static HerdServices &shared();

    HerdServices();
    HerdServices(const HerdServices &) = delete;
    HerdServices &operator=(const HerdServices &) = delete;

    HerdService &herd() { return m_herd; }
    HerdService &ferncastle() { return m_ferncastle; }
    // Ferncastle's when the host equals it in every field; Laravel Herd's for any other host.
    HerdService &forHost(const ValetHost &host);

private:
    HerdService m_herd;
    HerdService m_ferncastle;
};

} // namespace tessary
