#pragma once

#include "services/reportsocket.h"

// Report sockets on the network: each is a myEasyUDPSocket that also hears
// its own report (multicast loopback on), so a collector on the same
// computer receives it.
class NetworkReportSockets final : public ReportSockets
{
public:
    std::unique_ptr<ReportSocket> open() override;
};
