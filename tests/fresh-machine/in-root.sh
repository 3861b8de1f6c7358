#!/usr/bin/env bash
# The steps run.sh runs inside a fresh root, with DISPLAY naming an X server outside it:
#   in-root.sh run-app <checkout>   ./scripts/run-app until the ball page loads, what it installed, then
#                                   ./scripts/package
#   in-root.sh install <package>    apt-get install of the package, then its desktop entry started by
#                                   gtk-launch, as a user, until the ball page loads
set -euo pipefail

say() { echo "fresh-machine: $*"; }

# wait_for_ball <pid> <output file> <seconds>: while the process runs, until its output holds the line
# of the ball page's first command (it moves its window to its place).
wait_for_ball() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    if grep -q '^\[Window\] move_window: label=floatball' "$2"; then
      say "the ball page has loaded: $(grep -m 1 '^\[Window\] move_window: label=floatball' "$2")"
      return 0
    fi
    kill -0 "$1" 2>/dev/null || { say "the program ended first"; tail -n 20 "$2"; return 1; }
    sleep 1
  done
  say "no ball page after $3 s"
  tail -n 20 "$2"
  return 1
}

packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }

run_app() {
  cd "$1"
  packages >/tmp/before
  ./scripts/run-app >/tmp/run-app.out 2>&1 &
  local app=$!
  # The first start sets up and builds: minutes.
  wait_for_ball "$app" /tmp/run-app.out 3600
  say "run-app asked apt for: $(sed -n 's/^setup: installing //p' /tmp/run-app.out)"
  packages >/tmp/after
  say "apt installed $(comm -13 /tmp/before /tmp/after | wc -l) packages in all with what they depend on"
  # Of the test set, only what the run set's packages depend on may be there, installed by apt as such
  # (marked automatic), never asked for.
  local test_packages asked pulled
  eval "$(sed -n '/^test_packages=(/,/^)/p' scripts/setup)"
  asked=$(comm -12 <(apt-mark showmanual | sort) <(printf '%s\n' "${test_packages[@]}" | sort))
  [[ -z $asked ]] || { say "run-app installed test tools:" $asked; return 1; }
  pulled=$(comm -12 /tmp/after <(printf '%s\n' "${test_packages[@]}" | sort) | paste -sd ' ')
  say "of the ${#test_packages[@]} packages of the test set none was asked for;" \
    "${pulled:-none} came as what the run set depends on"
  kill "$app"
  wait "$app" || true

  say "./scripts/package"
  ./scripts/package
}

install() {
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$1" >/tmp/apt.log 2>&1 || { tail -n 30 /tmp/apt.log; return 1; }
  say "apt: $(grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' /tmp/apt.log)"
  say "$(dpkg-query -W -f='${Package} ${Version}: ${Status}' pindle)"
  if ldd /usr/bin/pindle | grep 'not found'; then say "libraries missing"; return 1; fi

  useradd --create-home user
  # From a folder the user may not write to, as a desktop starts it: the entry, found by its id.
  cd /
  runuser -u user -- env HOME=/home/user DISPLAY="$DISPLAY" gtk-launch com.vexa9.pindle >/tmp/pindle.out 2>&1
  local app
  for _ in $(seq 100); do
    app=$(pgrep -u user -x pindle | head -n 1) && break
    sleep 0.1
  done
  [[ -n $app ]] || { say "gtk-launch started no pindle"; cat /tmp/pindle.out; return 1; }
  say "gtk-launch started $(readlink "/proc/$app/exe") in $(readlink "/proc/$app/cwd") as $(stat -c %U "/proc/$app")"
  wait_for_ball "$app" /tmp/pindle.out 120
  # The icon theme has the icon: the tray names it and writes no image file.
  local trays
  trays=$(find /home/user /tmp -name 'tray-icon-*.png')
  [[ -z $trays ]] || { say "tray image files written: $trays"; return 1; }
  say "no tray image file: the tray shows the installed icon by its name"
}

case ${1:-} in
  run-app) run_app "$2" ;;
  install) install "$2" ;;
  *) echo "usage: $0 run-app <checkout> | install <package>" >&2; exit 2 ;;
esac
