#!/bin/sh
# Runs a test inside a private mount namespace of its own, where it may mount
# small file systems (a disk that fills up, one mounted read-only) that no
# other process sees and that vanish with it. Exits 77 (skipped) where no
# namespace can be made, except under continuous integration (CI=true), where
# a run that could not make one has not tested what it must.
PATH="$PATH:/usr/sbin:/sbin"
if [ "$(id -u)" -eq 0 ]; then NS="--mount"; else NS="--user --map-root-user --mount"; fi
if ! unshare $NS --propagation private true 2>/dev/null; then
    if [ "${CI:-}" = "true" ]; then
        echo "FAIL: no private mount namespace can be made here, and CI must test full and read-only disks" >&2
        exit 1
    fi
    echo "SKIP: no private mount namespace can be made here" >&2
    exit 77
fi
TILLWISE_PRIVATE_MOUNTS=1 exec unshare $NS --propagation private -- "$@"
