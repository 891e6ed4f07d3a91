#include "platform/services.h"

#include "platform/nullservices.h"

namespace {

std::unique_ptr<Services> silentServices()
{
    auto s = std::make_unique<Services>();
    fillMissingServices(*s);
    return s;
}

std::unique_ptr<Services> &installed()
{
    static std::unique_ptr<Services> current = silentServices();
    return current;
}

} // namespace

Services &services()
{
    return *installed();
}

std::unique_ptr<Services> installServices(std::unique_ptr<Services> next)
{
    std::unique_ptr<Services> previous = std::move(installed());
    if (!next)
        next = std::make_unique<Services>();
    fillMissingServices(*next);
    installed() = std::move(next);
    return previous;
}
