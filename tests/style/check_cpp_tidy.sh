#!/usr/bin/env bash
# check_cpp_tidy.sh CLANG_TIDY BUILD_DIR SOURCE_DIR: clang-tidy (.clang-tidy) over every file of src/ and
# tests/ that the build compiles, with its compile_commands.json, one file per core at a time. Prints
# the findings of each file that has any; a finding fails the check.
set -euo pipefail
tidy=$1 build=$2 source=$3

mapfile -t files < <(python3 - "$build/compile_commands.json" "$source/src/" "$source/tests/" <<'PY'
import json, sys
commands, prefixes = sys.argv[1], tuple(sys.argv[2:])
print("\n".join(sorted({entry["file"] for entry in json.load(open(commands)) if entry["file"].startswith(prefixes)})))
PY
)
((${#files[@]})) || { echo "check_cpp_tidy.sh: no file of $source/src/ or tests/ in $build/compile_commands.json" >&2; exit 1; }

# Each file's output in one piece, and only when it has findings (clang-tidy counts the suppressed
# warnings of the headers it read on every run). At the lowest priority: the desktop sessions that run
# beside it wait for programs to start, and those should not queue behind a parse.
export tidy build
status=0
printf '%s\0' "${files[@]}" | nice -n 19 xargs -0 -P "$(nproc)" -n 1 bash -c \
  'out=$("$tidy" -p "$build" --quiet "$1" 2>&1) || { printf "%s\n" "$out"; exit 1; }' check || status=$?
if ((status)); then
  echo "clang-tidy finds the above in src/ and tests/ (${#files[@]} files checked)" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files of src/ and tests/, no findings"
