#!/bin/sh
# Runs a test inside a private network namespace (loopback only, multicast
# routed to it, as in run_in_netns.sh) and a private mount namespace, where
# the test may mount small disks of its own that no other process sees and
# that vanish with it. TILLWISE_PRIVATE_MOUNTS names that mount namespace,
# so the test can tell it is inside it before it mounts anything. Exits 77
# (skipped) where the namespaces cannot be made.
PATH="$PATH:/usr/sbin:/sbin"
if [ "$(id -u)" -eq 0 ]; then NS="--net --mount"; else NS="--user --map-root-user --net --mount"; fi
if ! unshare $NS true 2>/dev/null; then
    # Under continuous integration (CI=true) these tests must run: a run
    # that could not make the namespaces has not tested anything.
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL: no private network and mount namespaces can be made here, and CI must run this test" >&2
        exit 1
    fi
    echo "SKIP: no private network and mount namespaces can be made here" >&2
    exit 77
fi
# unshare makes the new mounts private: nothing mounted inside reaches the
# machine's own mount table.
exec unshare $NS -- sh -c 'ip link set lo up &&
  ip route add 224.0.0.0/4 dev lo src 127.0.0.1 &&
  TILLWISE_PRIVATE_MOUNTS="$(readlink /proc/self/ns/mnt)" && export TILLWISE_PRIVATE_MOUNTS &&
  exec "$@"' run_in_netns_and_mountns "$@"
