#!/usr/bin/env bash
# Builds the game in release mode, starts the local test server on a free loopback port and runs
# the game against it. Arguments go to the game (e.g. --headless --frames 600).
# Set WNX_SERVER_URL to an endpoint host of your own to skip the local server.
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

if [ -z "${WNX_SERVER_URL:-}" ]; then
  # The local server and the game share one score key, made for this run unless one is given:
  # the game encrypts each score with it and the server decrypts with it. Passed in the
  # environment, never on a command line.
  if [ -z "${WNX_SCORE_KEY:-}" ]; then
    WNX_SCORE_KEY=$(head -c 32 /dev/urandom | base64 | tr -d '\n')
  fi
  export WNX_SCORE_KEY
  ready=$(mktemp -u)
  mkfifo "$ready"
  node "$root/tests/server/index.js" --port 0 --no-stdin-watch < /dev/null > "$ready" 2> "$build/test-server.log" &
  server=$!
  trap 'kill "$server" 2>/dev/null || true; rm -f "$ready"' EXIT
  read -r -t 20 line < "$ready" || { echo "the local test server did not start; see $build/test-server.log" >&2; exit 1; }
  case "$line" in
    LISTENING\ *) export WNX_SERVER_URL="http://${line#LISTENING }" ;;
    *) echo "unexpected line from the local test server: $line" >&2; exit 1 ;;
  esac
  echo "local test server at $WNX_SERVER_URL (log: $build/test-server.log)"
fi
"$build/app/game" "$@"
