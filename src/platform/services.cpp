/*
 * Keeps one process-wide Services object behind a function-local static; installing null puts back
 * a default Services, so services() always has an object to return.
 */
#include "platform/services.h"

namespace {
std::unique_ptr<Services> &installed()
{
    static std::unique_ptr<Services> current = std::make_unique<Services>();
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
    installed() = next ? std::move(next) : std::make_unique<Services>();
    return previous;
}
