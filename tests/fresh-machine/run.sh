#!/usr/bin/env bash
# Run by hand, as root; not part of the test command or of CI:
#   tests/fresh-machine/run.sh [--new-base] [FOLDER]
# Makes a plain Debian 12 root with debootstrap (Debian's minimal base: nothing but apt), clones this
# repository's current commit into it and runs the README's test command there, as a new developer
# would on a fresh machine. Prints the test command's last lines; its exit code is the script's.
#
# FOLDER (default /var/tmp/pindle-fresh-machine) keeps base.tar, the untouched root of the first run,
# so later runs skip debootstrap; --new-base makes it again. The root itself is made anew each run.
# FRESH_MACHINE_MIRROR names another Debian mirror.
set -euo pipefail

new_base=0
if [[ ${1:-} == --new-base ]]; then new_base=1; shift; fi
folder=${1:-/var/tmp/pindle-fresh-machine}
mirror=${FRESH_MACHINE_MIRROR:-http://deb.debian.org/debian}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)

say() { echo "fresh-machine: $*"; }
[[ $(id -u) == 0 ]] || { say "needs root (debootstrap, chroot, mounts)"; exit 2; }
command -v debootstrap >/dev/null || { say "needs debootstrap (apt-get install debootstrap)"; exit 2; }
[[ -z $(git -C "$repo" status --porcelain --untracked-files=no) ]] ||
  say "uncommitted changes are not tested: the root gets commit $commit"

mkdir -p "$folder"
root=$folder/root
log=$folder/run-tests.log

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

say "cloning $commit"
git clone -q --no-hardlinks --no-checkout "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)" \
  "$root/root/pindle"
git -C "$root/root/pindle" checkout -q --detach "$commit"

say "./scripts/run-tests in the root (log: $log)"
# A mount and process namespace of its own: the mounts go and every process left in the root ends
# when the run does.
set +e
unshare --mount --pid --fork --propagation private /bin/bash -euc '
  root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --bind /dev "$root/dev"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb /bin/bash -c "cd /root/pindle && ./scripts/run-tests"
' fresh-machine "$root" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e

echo
tail -n 25 "$log"
say "./scripts/run-tests exited with $status on a plain Debian 12 ($(chroot "$root" cat /etc/debian_version), node" \
  "$(chroot "$root" sh -c 'node --version 2>/dev/null || echo none'))"
exit "$status"
