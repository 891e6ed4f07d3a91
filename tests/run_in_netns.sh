#!/bin/sh
# Runs a test inside a private network namespace of its own, where loopback is
# the only interface and multicast is routed to it: nothing the test sends can
# reach any other machine. Exits 77 (skipped) where no namespace can be made.
PATH="$PATH:/usr/sbin:/sbin"
if [ "$(id -u)" -eq 0 ]; then NS="--net"; else NS="--user --map-root-user --net"; fi
if ! unshare $NS true 2>/dev/null; then
    # Under continuous integration (CI=true) the network tests must run: a
    # run that could not make the namespace has not tested the network.
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL: no private network namespace can be made here, and CI must test the network" >&2
        exit 1
    fi
    echo "SKIP: no private network namespace can be made here" >&2
    exit 77
fi
exec unshare $NS -- sh -c 'ip link set lo up &&
  ip route add 224.0.0.0/4 dev lo src 127.0.0.1 && exec "$@"' run_in_netns "$@"
