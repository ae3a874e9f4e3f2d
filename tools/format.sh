#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format.
#   tools/format.sh           rewrites every file that differs
#   tools/format.sh --check   changes nothing; lists the files that differ and fails if any does
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT" || exit 1
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (Debian package clang-format)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
      echo "not formatted: $f"
      bad=1
    fi
  done
  [ $bad -eq 0 ] && echo "Format check: ${#files[@]} files formatted"
  exit $bad
fi
clang-format --style=file -i "${files[@]}"
