#!/usr/bin/env bash
# Prints the top-level source folders the build compiles, one per line, taken from the
# WNX_FOLDERS list of CMakeLists.txt, so that every check walks the folders the build knows.
# With --with-tests, the test and benchmark folders too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
{
  sed -n '/^set(WNX_FOLDERS/,/^)/p' "$root/CMakeLists.txt" | sed '1d;$d' | awk 'NF { print $1 }' | cut -d/ -f1
  if [ "${1:-}" = "--with-tests" ]; then printf '%s\n' tests bench fuzz; fi
} | awk '!seen[$0]++'
