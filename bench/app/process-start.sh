#!/usr/bin/env bash
# The whole process of a headless start to the first frame, beside a program that does nothing
# but is linked to libc alone: what the game adds to the start is the difference. Also counts the
# shared libraries the game maps.
#   bench/app/process-start.sh [BUILD_DIR | GAME_BINARY] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${2:-30}
if [ -f "$build" ]; then game=$build; else game="$build/app/game"; fi
[ -x "$game" ] || { echo "process-start: no $game (build the game target first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"
# The game writes its preferences under HOME: a fresh one keeps the runs alike.
export HOME="$work/home"
mkdir -p "$HOME"

# Median wall milliseconds of RUNS runs of a command (after one warm-up), timed by the shell
# itself so that no helper process is counted.
median_ms() {
  "$@" >/dev/null 2>&1 || true
  local TIMEFORMAT=%3R
  local times=()
  for ((i = 0; i < runs; ++i)); do
    local t
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.2f", m * 1000 }'
}

empty=$(median_ms "$work/empty")
first=$(median_ms "$game" --headless --frames 1)
libraries=$(ldd "$game" | grep -c '=>' || true)
loaded=$(LD_DEBUG=files "$game" --headless --frames 1 2>&1 >/dev/null | grep -c 'calling init:' || true)
echo "empty program (libc only): $empty ms"
echo "game --headless --frames 1: $first ms"
awk -v a="$first" -v b="$empty" 'BEGIN { printf "difference: %.2f ms (goal: within 15 ms)\n", a - b }'
echo "shared libraries: $libraries linked, $loaded initialised in the run"
echo "($runs runs each, median; nproc $(nproc))"
