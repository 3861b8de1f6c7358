#!/usr/bin/env bash
# Draws the application icon (rounded square, blue-indigo to violet, white lightning bolt) at 256 px and
# writes every size the bundle names. Run by hand after changing the picture; the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 256x256 -define gradient:direction=SouthEast "gradient:rgb(103,122,228)-rgb(116,82,172)" \
  \( -size 256x256 xc:black -fill white -draw "roundrectangle 8,8 247,247 52,52" \) \
  -alpha off -compose CopyOpacity -composite -compose Over \
  -fill white -stroke none -draw "polygon 176,34 86,142 128,142 98,222 174,110 134,110" \
  "$tmp/icon-256.png"

# The alpha level keeps the inside fully opaque after the filter's rounding.
size() { convert "$tmp/icon-256.png" -filter Lanczos -resize "$1x$1" -channel A -level 0%,99% +channel -strip "PNG32:$2"; }
size 32 32x32.png
size 128 128x128.png
size 256 128x128@2x.png
for s in 16 24 48 64; do size "$s" "$tmp/icon-$s.png"; done
convert "$tmp/icon-16.png" "$tmp/icon-24.png" 32x32.png "$tmp/icon-48.png" "$tmp/icon-64.png" 128x128@2x.png icon.ico

# icon.icns: "icns", total length, then entries of type, length and PNG data (big-endian lengths).
be32() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
entry() { printf '%s' "$1"; be32 $(($(stat -c %s "$2") + 8)); cat "$2"; }
{ entry ic07 128x128.png; entry ic08 128x128@2x.png; } >"$tmp/entries"
{ printf icns; be32 $(($(stat -c %s "$tmp/entries") + 8)); cat "$tmp/entries"; } >icon.icns
