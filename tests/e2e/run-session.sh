#!/usr/bin/env bash
# Runs one command in a throw-away desktop session and tears the session down afterwards:
#   run-session.sh [--wm] [--compositor] [--screen WIDTHxHEIGHT] -- command [args...]
# Xvfb on a display it picks itself (a 1280x800 screen unless told), optionally openbox (stacking, focus, always-on-top) and xcompmgr
# (transparency; implies --wm), and a private D-Bus session bus. The command sees DISPLAY,
# DBUS_SESSION_BUS_ADDRESS, E2E_TMP (a scratch folder) and E2E_PIDFILE, where harness.mjs records the
# programs it launches so that none outlives the session. The command's exit code is the script's.
set -euo pipefail

wm=0 compositor=0 screen=1280x800
while (($#)); do
  case $1 in
    --wm) wm=1 ;;
    --compositor) compositor=1 wm=1 ;;
    --screen) shift; screen=${1:-} ;;
    --) shift; break ;;
    *) echo "usage: $0 [--wm] [--compositor] [--screen WIDTHxHEIGHT] -- command [args...]" >&2; exit 2 ;;
  esac
  shift
done
(($#)) || { echo "run-session.sh: no command" >&2; exit 2; }
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "run-session.sh: --screen wants WIDTHxHEIGHT, got '$screen'" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pindle-e2e.XXXXXX")
helpers=()

# The start time in clock ticks tells a recorded process from a later one that got its number.
start_time() { local stat; stat=$(<"/proc/$1/stat") 2>/dev/null || return 1; set -- ${stat##*) }; echo "${20}"; }
# Whether process $1 with start time $2 still runs (a zombie has ended).
running() { local stat; stat=$(<"/proc/$1/stat") 2>/dev/null || return 1; set -- ${stat##*) } "$2"; [[ $1 != Z && ${20} == "${!#}" ]]; }

# Every live process below $1, from one snapshot of the process table.
descendants() {
  local table queue=("$1") parent child ppid
  table=$(ps -e -o pid=,ppid=)
  while ((${#queue[@]})); do
    parent=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r child ppid; do
      [[ $ppid == "$parent" ]] && { echo "$child"; queue+=("$child"); }
    done <<<"$table"
  done
}

cleanup() {
  # Each recorded program that still runs goes, with what it started (its web processes), which would
  # otherwise outlive it for a while.
  if [[ -f $tmp/pids ]]; then
    local killed=()
    while read -r pid started; do
      [[ $(start_time "$pid" 2>/dev/null) == "$started" ]] || continue
      for member in "$pid" $(descendants "$pid"); do
        killed+=("$member:$(start_time "$member" 2>/dev/null)")
        kill -KILL "$member" 2>/dev/null || true
      done
    done <"$tmp/pids"
    # A killed process with many threads and much memory takes a moment to be gone.
    for _ in $(seq 40); do
      local left=0
      for entry in "${killed[@]}"; do running "${entry%%:*}" "${entry#*:}" && left=1; done
      ((left)) || break
      sleep 0.05
    done
  fi
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do
    kill "${helpers[i]}" 2>/dev/null || true
    wait "${helpers[i]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

wait_for() {  # wait_for <what> <test command...>: up to 20 s, for a loaded machine
  local what=$1; shift
  for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "run-session.sh: $what did not come up" >&2
  return 1
}

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp +extension Composite 3>"$tmp/display" 2>"$tmp/xvfb.log" &
helpers+=($!)
wait_for Xvfb test -s "$tmp/display" || { cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"

start_openbox() {
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  helpers+=($!)
  wait_for openbox sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
if ((wm)); then
  # On a loaded machine openbox now and then never takes the screen; a second start does.
  start_openbox || { cat "$tmp/openbox.log" >&2; kill "${helpers[-1]}" 2>/dev/null; start_openbox; } ||
    { cat "$tmp/openbox.log" >&2; exit 1; }
fi
if ((compositor)); then
  xcompmgr >"$tmp/xcompmgr.log" 2>&1 &
  helpers+=($!)
  # It takes the compositing selection at once or dies; give it a moment and check it lives.
  sleep 0.3
  kill -0 "${helpers[-1]}" 2>/dev/null || { cat "$tmp/xcompmgr.log" >&2; exit 1; }
fi

# The services it starts print to its output (the accessibility registry announces itself): keep that
# out of the command's output.
dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$tmp/bus" >"$tmp/dbus.log" 2>&1 &
helpers+=($!)
wait_for dbus-daemon test -s "$tmp/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")

# No accessibility bus: it would start daemons of its own that outlive the session.
export NO_AT_BRIDGE=1 GTK_A11Y=none
export E2E_TMP=$tmp E2E_PIDFILE=$tmp/pids
# In the background, so that a TERM from the test runner reaches the traps at once.
"$@" &
helpers+=($!)
status=0
wait "${helpers[-1]}" || status=$?
exit "$status"
