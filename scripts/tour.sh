#!/usr/bin/env bash
# The player's-eye tour: builds the game in release mode, starts the local test server on a free
# loopback port and plays the game through as a new player, on the clock, with a fresh data
# folder: the terms, the start-up reward box, the lobby's five parts and their popups, then each
# minigame launched from its start button and played by its bot; then one minigame opened alone
# with --scene. Each stop leaves a PNG and a text dump of the screen in the tour's folder
# (build/tour, or the first argument), listed in order by its index.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/tour}")
alone=${WNX_TOUR_SCENE:-TrayGame}
source "$root/scripts/test-server.sh"
"$root/scripts/deps.sh"
install_test_server_packages
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWNX_TESTS=OFF -DWNX_BENCH=ON >/dev/null
cmake --build "$build" --parallel "${WNX_BUILD_JOBS:-$(nproc)}" --target game

rm -rf "$out"
mkdir -p "$out"
data=$(mktemp -d)
cleanup() { stop_test_server; rm -rf "$data"; }
start_test_server "$build/tour-test-server.log"
trap cleanup EXIT
echo "tour: local test server at $WNX_SERVER_URL, pictures into $out"

status=0
WNX_DATA_DIR="$data/whole" "$build/app/game" --headless --realtime --size 540x960 --tour "$out" || status=$?
WNX_DATA_DIR="$data/alone" "$build/app/game" --headless --realtime --size 540x960 --tour "$out" --scene "$alone" || status=$?
echo "tour: $(ls "$out"/*.png 2>/dev/null | wc -l) stops; open $out/index.md"
[ -f "$out/tour-failures.log" ] && { echo "tour: stops it could not reach:"; cat "$out/tour-failures.log"; }
exit "$status"
