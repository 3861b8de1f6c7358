#!/usr/bin/env bash
# Runs one command in a throw-away desktop session and tears the session down afterwards:
#   run-session.sh [--wm] [--compositor] [--screen WIDTHxHEIGHT] -- command [args...]
# Xvfb on a display it picks itself (a 1280x800 screen unless told), optionally openbox (stacking, focus, always-on-top) and xcompmgr
# (transparency; implies --wm), and a private D-Bus session bus. The command sees DISPLAY,
# DBUS_SESSION_BUS_ADDRESS and E2E_TMP (a scratch folder). Every process of the session carries
# E2E_SESSION in its environment, so none outlives the session, also one whose parent has already
# ended. The command's exit code is the script's.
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
export E2E_SESSION=$tmp

# The start time in clock ticks tells a process from a later one that got its number.
# `read`, not `$(<file)`: under set -e a process gone before its file is opened would end this shell there,
# in the middle of the clean-up, and leave the session's helpers holding the test's output open.
start_time() { local stat; { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1; set -- ${stat##*) }; echo "${20}"; }
# Whether process $1 with start time $2 still runs (a zombie has ended).
running() { local stat; { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1; set -- ${stat##*) } "$2"; [[ $1 != Z && ${20} == "${!#}" ]]; }

# "pid:start time" of every live process that carries this session's mark, read from /proc alone so
# that the search itself starts no process. A process's environment is the one it was started with.
marked() {
  local dir var
  for dir in /proc/[0-9]*; do
    while IFS= read -r -d '' var; do
      if [[ $var == "E2E_SESSION=$tmp" ]]; then
        local started
        started=$(start_time "${dir#/proc/}") && echo "${dir#/proc/}:$started"
        break
      fi
    done 2>/dev/null <"$dir/environ" || true
  done
}

# Kills the given "pid:start time" processes and waits until they are gone: a folder is removed only
# once nothing writes into it any more.
kill_and_wait() {
  local entry left
  for entry in "$@"; do running "${entry%%:*}" "${entry#*:}" && kill -KILL "${entry%%:*}" 2>/dev/null; done
  while :; do
    left=0
    for entry in "$@"; do running "${entry%%:*}" "${entry#*:}" && left=1; done
    ((left)) || return 0
    sleep 0.05
  done
}

cleanup() {
  # What the command left running first (its programs and their web processes), then the helpers,
  # Xvfb last; then whatever the bus started for them.
  local others=() entry pid
  for entry in $(marked); do
    pid=${entry%%:*}
    [[ " ${helpers[*]} " == *" $pid "* ]] || others+=("$entry")
  done
  kill_and_wait "${others[@]}"
  # Xvfb is the first helper: it has ended when the loop does.
  { flock 9; } 2>/dev/null || true
  for ((i = ${#helpers[@]} - 1; i >= 0; i--)); do
    kill "${helpers[i]}" 2>/dev/null || true
    wait "${helpers[i]}" 2>/dev/null || true
  done
  { flock -u 9; } 2>/dev/null || true
  # shellcheck disable=SC2046
  kill_and_wait $(marked)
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

# Xvfb takes the lowest free display number. Beside another session's end it could take the number of
# a server still shutting down, whose last steps then leave the new display without its socket (seen as
# an openbox that cannot open the display). The sessions of this machine start and stop their servers
# one at a time.
exec 9>>"${TMPDIR:-/tmp}/pindle-e2e-displays.lock"
flock 9
# -noreset: by default the server resets when its last client leaves and then drops every connection,
# also one still being set up: an xprop of the wait for openbox, come and gone before openbox had
# connected, so dropped openbox's ("Failed to open the display").
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset +extension Composite 3>"$tmp/display" \
  2>"$tmp/xvfb.log" 9>&- &
helpers+=($!)
wait_for Xvfb test -s "$tmp/display" || { cat "$tmp/xvfb.log" >&2; exit 1; }
flock -u 9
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
  # The first key from xdotool's keyboard makes the server take that keyboard's keymap, and openbox then
  # drops and takes again all its key bindings: a binding's second key pressed meanwhile (the "d" of
  # super+d) went to the focused window. A key now, then a request openbox answers after it, so that
  # the command's first key finds the bindings in place.
  xdotool key shift
  # Set once openbox has started up; a count asked before would be set back by its start.
  wait_for "openbox's desktops" sh -c 'xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= [0-9]*$"' || exit 1
  desktops=$(xprop -root _NET_NUMBER_OF_DESKTOPS | grep -o '[0-9]*$')
  # Asked again until answered: now and then openbox, just started, drops the first request.
  for count in $((desktops + 1)) "$desktops"; do
    wait_for "openbox's desktop count" sh -c \
      "xdotool set_num_desktops $count && xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q '= $count\$'" || exit 1
  done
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

# The accessibility bus and its registry up front, as a desktop starts them at login. WebKit asks the
# session bus for that bus on the main thread of the first program that starts a page, and waits until
# the bus has been started for it: on a loaded machine that start held the program for many seconds.
# The clean-up ends them with the rest of the session (they carry its mark). Without at-spi2-core
# (the set-up does not install it) the bus answers WebKit's question with an error at once.
a11y_address() {
  gdbus call --session --timeout 5 --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress | sed -nE "s/^\('(.+)',\)$/\1/p" | grep .
}
if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.ListActivatableNames | grep -q "'org.a11y.Bus'"; then
  wait_for "the accessibility bus" a11y_address
  a11y_bus=$(a11y_address)
  wait_for "the accessibility registry" gdbus call --address "$a11y_bus" --timeout 5 \
    --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/registry --method org.freedesktop.DBus.Peer.Ping
fi
# GTK's own accessibility bridge stays off: the tests do not read it.
export NO_AT_BRIDGE=1 GTK_A11Y=none
export E2E_TMP=$tmp
# In the background, so that a TERM from the test runner reaches the traps at once.
"$@" &
helpers+=($!)
status=0
wait "${helpers[-1]}" || status=$?
exit "$status"
