#!/usr/bin/env bash
# Runs the game headless against the local test server until the lobby has loaded, and checks
# that it wrote a PNG screenshot; with "-" for the file, without a screenshot (the taps of the
# input script land on the same screen either way). Skipped (exit 0 with a note) when the server
# cannot start, except under CI, where that is a failure.
set -euo pipefail
game=$1
shot=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -d "$root/tests/server/node_modules/graphql" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: the local test server's npm packages are missing (npm ci --prefix tests/server)"
    exit 1
  fi
  echo "skipped: the local test server's npm packages are missing"
  exit 0
fi
data=$(mktemp -d)
ready=$(mktemp -u)
mkfifo "$ready"
node "$root/tests/server/index.js" --port 0 --no-stdin-watch < /dev/null > "$ready" 2> "$data/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$data" "$ready"' EXIT
read -r -t 20 line < "$ready"
export WNX_SERVER_URL="http://${line#LISTENING }"
export WNX_DATA_DIR="$data"
screenshot=()
if [ "$shot" != "-" ]; then
  rm -f "$shot"
  screenshot=(--screenshot "$shot")
fi
# A first start: the terms popup is accepted by a tap, as a player would.
out=$("$game" --headless --realtime --frames 420 "${screenshot[@]}" --input "$root/scripts/accept-terms.input")
echo "$out"
# The start-up reached the lobby within the frames.
grep -q "ending in scene MainScene" <<< "$out"
[ "$shot" = "-" ] && exit 0
# The PNG signature.
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
