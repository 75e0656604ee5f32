#!/usr/bin/env bash
# Builds the game in release mode and starts it. Arguments go to the game (e.g. --headless --frames 600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# The local test server's npm packages, as locked in its package-lock.json.
if [ -f "$root/tests/server/package-lock.json" ]; then
  if command -v npm >/dev/null 2>&1; then
    npm ci --prefix "$root/tests/server" --no-audit --no-fund --loglevel=error >/dev/null
  else
    echo "npm not found: the local test server's packages are not installed" >&2
  fi
fi
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWNX_TESTS=OFF -DWNX_BENCH=ON >/dev/null
cmake --build "$build" --parallel
exec "$build/app/game" "$@"
