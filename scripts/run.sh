#!/usr/bin/env bash
# Builds the game in release mode, starts the local test server on a free loopback port and runs
# the game against it. Arguments go to the game (e.g. --headless --frames 600).
# Set WNX_SERVER_URL to an endpoint host of your own to skip the local server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/test-server.sh"
"$root/scripts/deps.sh"
install_test_server_packages
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWNX_TESTS=OFF -DWNX_BENCH=ON >/dev/null
cmake --build "$build" --parallel

if [ -z "${WNX_SERVER_URL:-}" ]; then
  start_test_server "$build/test-server.log"
  echo "local test server at $WNX_SERVER_URL (log: $build/test-server.log)"
fi
"$build/app/game" "$@"
