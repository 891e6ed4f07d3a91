#pragma once

#include <QtTest>

// Whether this run is the continuous integration's (CI=true). There a test
// whose tools or private servers are missing has not shown anything, and the
// run must not go green on it: what would be a skip on a developer's machine
// fails there.
inline bool runningUnderCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// QSKIP, except under CI, where it fails the test with the same reason.
#define TILLWISE_SKIP_OR_FAIL_UNDER_CI(reason)                                                     \
    do {                                                                                          \
        if (runningUnderCi())                                                                     \
            QFAIL("must not be skipped under CI: " reason);                                       \
        QSKIP(reason);                                                                            \
    } while (false)
