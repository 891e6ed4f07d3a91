#pragma once

#include "skipping.h"

#include <QtTest>

// True when this process sees no network interface but loopback, as inside
// the namespace that run_in_netns.sh makes: nothing sent can leave the
// machine. A test that sends or joins a group checks this first, so that run
// by hand outside ctest it skips instead of using the machine's network.
bool insidePrivateNetwork();

#define TILLWISE_REQUIRE_PRIVATE_NETWORK()                                                              \
    do {                                                                                                \
        if (!insidePrivateNetwork())                                                                    \
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("This test sends multicast and runs only in a private network " \
                                           "namespace; run it through ctest, whose wrapper makes one.");  \
    } while (false)
