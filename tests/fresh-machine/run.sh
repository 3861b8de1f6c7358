#!/usr/bin/env bash
# Run by hand, as root; not part of the test command or of CI:
#   tests/fresh-machine/run.sh [--new-base] [--skip-tests] [FOLDER]
# Makes plain Debian 12 roots with debootstrap (Debian's minimal base: nothing but apt) and does in each
# what the README promises a new user:
#   1. root:         clones this repository's current commit and runs ./scripts/run-tests (not with
#                    --skip-tests);
#   2. root-app:     clones it and runs ./scripts/run-app until the program's ball page has loaded; it
#                    must install none of the test set; then builds the package with ./scripts/package;
#   3. root-install: installs that package with apt and starts the installed program from its desktop
#                    entry with gtk-launch, as a user in a folder not their own, until its ball page loads.
# The programs show on an Xvfb of this machine, so that no root needs an X server of its own. Prints each
# step's last lines; the exit code is that of the first step that failed.
#
# FOLDER (default /var/tmp/pindle-fresh-machine) keeps base.tar, the untouched root of the first run,
# so later runs skip debootstrap; --new-base makes it again. The roots themselves are made anew each run.
# FRESH_MACHINE_MIRROR names another Debian mirror.
set -euo pipefail

new_base=0 skip_tests=0
while [[ ${1:-} == --* ]]; do
  case $1 in
    --new-base) new_base=1 ;;
    --skip-tests) skip_tests=1 ;;
    *) echo "usage: $0 [--new-base] [--skip-tests] [FOLDER]" >&2; exit 2 ;;
  esac
  shift
done
folder=${1:-/var/tmp/pindle-fresh-machine}
mirror=${FRESH_MACHINE_MIRROR:-http://deb.debian.org/debian}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)

say() { echo "fresh-machine: $*"; }
[[ $(id -u) == 0 ]] || { say "needs root (debootstrap, chroot, mounts)"; exit 2; }
command -v debootstrap >/dev/null || { say "needs debootstrap (apt-get install debootstrap)"; exit 2; }
command -v Xvfb >/dev/null || { say "needs Xvfb (apt-get install xvfb)"; exit 2; }
[[ -z $(git -C "$repo" status --porcelain --untracked-files=no) ]] ||
  say "uncommitted changes are not tested: the roots get commit $commit"

mkdir -p "$folder"

if ((new_base)) || [[ ! -f $folder/base.tar ]]; then
  say "debootstrap bookworm from $mirror"
  rm -rf "$folder/base"
  debootstrap --variant=minbase bookworm "$folder/base" "$mirror" >"$folder/debootstrap.log" 2>&1 ||
    { tail -n 20 "$folder/debootstrap.log"; exit 1; }
  # The sources of a Debian 12 installation: the release, its updates and the security archive.
  cat >"$folder/base/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
  tar -C "$folder/base" -cf "$folder/base.tar.part" . && mv "$folder/base.tar.part" "$folder/base.tar"
  rm -rf "$folder/base"
fi
debian_version=$(tar -xOf "$folder/base.tar" ./etc/debian_version)

# new_root <name>: a fresh root from base.tar at $folder/<name>, with what an installed system has.
new_root() {
  local root=$folder/$1
  say "a new root in $root"
  rm -rf "$root"
  mkdir -p "$root"
  tar -C "$root" -xf "$folder/base.tar"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # What the installer writes and debootstrap does not: without it, "localhost" is looked up in DNS.
  echo fresh-machine >"$root/etc/hostname"
  printf '127.0.0.1\tlocalhost\n127.0.1.1\tfresh-machine\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
  # This machine's trust store, where the package clients look: the system bundle that apt's https
  # method and npm read, and the folder from which installing ca-certificates rebuilds that bundle.
  mkdir -p "$root/etc/ssl/certs" "$root/usr/local/share/ca-certificates"
  cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/ca-certificates.crt"
  cp /etc/ssl/certs/ca-certificates.crt "$root/usr/local/share/ca-certificates/this-machine.crt"
}

clone_into() {
  say "cloning $commit"
  git clone -q --no-hardlinks --no-checkout "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)" \
    "$1/root/pindle"
  git -C "$1/root/pindle" checkout -q --detach "$commit"
}

# The X server the roots' programs show on; its socket folder is bound into each root.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  [[ -s $folder/display ]] && break
  sleep 0.1
done
[[ -s $folder/display ]] || { cat "$folder/xvfb.log"; say "Xvfb did not start"; exit 1; }
display=":$(tr -d '[:space:]' <"$folder/display")"

# in_root <root> <log> <command...>: runs the command in the root, in a mount and process namespace of
# its own (the mounts go and every process left in the root ends when the command does), its output
# also in <log>. Answers the command's exit code.
in_root() {
  local root=$1 log=$2 status
  shift 2
  set +e
  unshare --mount --pid --fork --propagation private /bin/bash -euc '
    root=$1 display=$2
    shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      LANG=C.UTF-8 TERM=dumb DISPLAY="$display" "$@"
  ' fresh-machine "$root" "$display" "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

overall=0
finished() {  # finished <what> <status> <log> <lines>
  echo
  tail -n "$4" "$3"
  say "$1 exited with $2 on a plain Debian $debian_version"
  ((overall)) || overall=$2
}

# 1. The test command.
if ((!skip_tests)); then
  new_root root
  clone_into "$folder/root"
  say "./scripts/run-tests in root (log: $folder/run-tests.log)"
  status=0
  in_root "$folder/root" "$folder/run-tests.log" /bin/bash -c "cd /root/pindle && ./scripts/run-tests" || status=$?
  finished "./scripts/run-tests (node $(chroot "$folder/root" sh -c 'node --version 2>/dev/null || echo none'))" \
    "$status" "$folder/run-tests.log" 25
fi

# 2. The README's way to start the program, then the package build.
new_root root-app
clone_into "$folder/root-app"
say "./scripts/run-app, then ./scripts/package in root-app (log: $folder/run-app.log)"
status=0
in_root "$folder/root-app" "$folder/run-app.log" /root/pindle/tests/fresh-machine/in-root.sh run-app /root/pindle ||
  status=$?
finished "./scripts/run-app and ./scripts/package" "$status" "$folder/run-app.log" 10
deb=$(find "$folder/root-app/root/pindle/build/package" -maxdepth 1 -name 'pindle_*.deb' 2>/dev/null | head -n 1)
[[ -n $deb ]] || { say "no package was built"; exit "$((overall ? overall : 1))"; }

# 3. The package on a machine that never built anything, started as a desktop starts it.
new_root root-install
cp "$deb" "$folder/root-install/tmp/"
git -C "$repo" show "$commit:tests/fresh-machine/in-root.sh" >"$folder/root-install/tmp/in-root.sh"
chmod +x "$folder/root-install/tmp/in-root.sh"
say "apt-get install ./$(basename "$deb"), then gtk-launch in root-install (log: $folder/install.log)"
status=0
in_root "$folder/root-install" "$folder/install.log" /tmp/in-root.sh install "/tmp/$(basename "$deb")" || status=$?
finished "the installed package" "$status" "$folder/install.log" 10
exit "$overall"
