#!/usr/bin/env bash
# Runs a command in a network of its own that has only a loopback device: nothing it starts reaches the
# outside, and fixed local ports are free whatever else runs on the machine.  own-network.sh command...
set -euo pipefail
(($#)) || { echo "own-network.sh: no command" >&2; exit 2; }
# Without root, a user namespace of its own grants the right to make the network.
user=()
[[ $(id -u) == 0 ]] || user=(--map-root-user)
exec unshare "${user[@]}" --net -- bash -c 'ip link set lo up && exec "$@"' own-network "$@"
