#!/usr/bin/env bash
# check_package.sh <build dir> <source dir> <scratch dir> <pindle-invoke>
# Installs the build with `cmake --install` under another prefix and DESTDIR, makes the Debian package
# with CPack and installs it with dpkg into a root of its own, and checks what lands: exactly the
# expected files, the desktop entry, the metainfo, the icons' sizes, the package's control fields, the
# version wherever it stands, and lintian's verdict.
set -euo pipefail
build=$1 source=$2 scratch=$3 invoke=$4
version=3.1.7
id=com.vexa9.pindle

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_equal() {  # <what> <expected> <actual>
  [[ $2 == "$3" ]] || fail "$1: expected '$2', got '$3'"
}

rm -rf "$scratch"
mkdir -p "$scratch"

# Every file below <prefix>, as `find` lists them, the same whatever the prefix.
expected_files() {
  local prefix=$1 size
  {
    echo "$prefix/bin/pindle"
    echo "$prefix/share/applications/$id.desktop"
    echo "$prefix/share/doc/pindle/changelog.gz"
    echo "$prefix/share/doc/pindle/copyright"
    for size in 16 24 32 48 64 256; do echo "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
    echo "$prefix/share/man/man1/pindle.1.gz"
    echo "$prefix/share/metainfo/$id.metainfo.xml"
  } | sort
}
files_below() { (cd "$1" && find . \( -type f -o -type l \) -not -path './var/lib/dpkg/*' | sed 's|^\./|/|' | sort); }

# 1. cmake --install with a prefix of its own, below DESTDIR.
DESTDIR=$scratch/destdir cmake --install "$build" --prefix /opt/pindle >/dev/null
diff <(expected_files /opt/pindle) <(files_below "$scratch/destdir") >"$scratch/install.diff" ||
  fail "cmake --install --prefix /opt/pindle: the tree differs from the expected files (< expected, > installed):
$(cat "$scratch/install.diff")"

# 2. The package, installed by dpkg into an empty root (its libraries are no part of that root).
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(echo "$scratch"/package/pindle_*.deb)
expect_equal "package file" "$scratch/package/pindle_${version}_$(dpkg --print-architecture).deb" "$deb"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; exit 1; }
expect_equal "dpkg status" "install ok installed" "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' pindle)"
diff <(expected_files /usr) <(files_below "$root") >"$scratch/root.diff" ||
  fail "the installed package differs from the expected files (< expected, > installed):
$(cat "$scratch/root.diff")"

# The control fields as apt will read them.
field() { dpkg-deb -f "$deb" "$1"; }
expect_equal Package pindle "$(field Package)"
expect_equal Version "$version" "$(field Version)"
expect_equal Maintainer "vexa9 <pindle@vexa9.com>" "$(field Maintainer)"
expect_equal Architecture "$(dpkg --print-architecture)" "$(field Architecture)"
depends=$(field Depends)
# From the libraries the program links, with their versions: the toolkit, the webview, the tray.
for library in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libayatana-appindicator3-1 libnotify4 libx11-6; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *-dev* ]] || fail "Depends names a development package: $depends"

# The desktop entry and the metainfo, by the validators software centres and desktops use.
entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if ! out=$(desktop-file-validate "$entry" 2>&1) || [[ -n $out ]]; then fail "desktop-file-validate: $out"; fi
for key in "Name=岚札" "Exec=pindle" "Icon=$id" "Terminal=false" "StartupNotify=true"; do
  grep -qxF "$key" "$entry" || fail "the desktop entry lacks $key"
done
grep -q '^Categories=..*' "$entry" && grep -q '^Keywords=..*' "$entry" || fail "the desktop entry lacks Categories or Keywords"
for check in "validate --no-net $metainfo" "validate-tree --no-net $root"; do
  # shellcheck disable=SC2086
  if ! out=$(appstreamcli $check 2>&1) || grep -qE '^\s*[EW]:' <<<"$out"; then fail "appstreamcli $check: $out"; fi
done
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
grep -qF "<developer_name>vexa9</developer_name>" "$metainfo" || fail "the metainfo names no developer vexa9"
# The screenshot it names is the one in the tree.
shot=$(sed -n 's|.*<image>https://[^<]*/screenshots/\([^<]*\)</image>.*|\1|p' "$metainfo")
[[ -n $shot && -f $source/packaging/screenshots/$shot ]] || fail "the metainfo's screenshot '$shot' is not in packaging/screenshots"

# Each icon is a PNG of its folder's size: width and height are the IHDR's first two numbers.
for size in 16 24 32 48 64 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  expect_equal "the ${size}x${size} icon's size" "$size x $size" \
    "$(((w0 << 24) + (w1 << 16) + (w2 << 8) + w3)) x $(((h0 << 24) + (h1 << 16) + (h2 << 8) + h3))"
done

# The version everywhere it stands: the program's answer, the changelog, the manual page, the pages.
expect_equal "get_app_version" "ok \"$version\"" "$(echo '{"cmd": "get_app_version", "args": {}}' | (cd "$scratch" && XDG_DATA_HOME=$scratch/data "$invoke"))"
expect_equal "the changelog's version" "pindle ($version) stable; urgency=medium" "$(zcat "$root/usr/share/doc/pindle/changelog.gz" | head -n 1)"
zcat "$root/usr/share/man/man1/pindle.1.gz" | grep -q "^\.TH PINDLE 1 .*\"pindle $version\"" || fail "the manual page is not of $version"
grep -qF "\"version\": \"$version\"" "$source/web/package.json" || fail "web/package.json is not of version $version"

# Debian's own checks of the package.
if ! out=$(lintian --fail-on error,warning "$deb" 2>&1); then fail "lintian: $out"; fi
grep -E '^[EW]:' <<<"$out" && fail "lintian reports errors or warnings"

# And it goes again, leaving nothing behind.
dpkg --root="$root" --force-not-root -r pindle >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; exit 1; }
left=$(files_below "$root")
[[ -z $left ]] || fail "files left after the removal: $left"

((failures == 0)) || exit 1
echo "the install, the package and its checks are as expected"
