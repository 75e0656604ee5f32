#!/usr/bin/env bash
# Builds the game in release mode and starts it. Arguments go to the game (e.g. --headless --frames 600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWNX_TESTS=OFF -DWNX_BENCH=ON >/dev/null
cmake --build "$build" --parallel
exec "$build/app/game" "$@"
