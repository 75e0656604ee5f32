#!/usr/bin/env bash
# A stop signal ends a tour within a frame or two, as it ends a run: started with no server to
# reach, the tour would otherwise wait its full minute for a lobby that never comes.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export WNX_DATA_DIR="$data/data" WNX_SERVER_URL="http://127.0.0.1:9" WNX_TOUR_GAMES=none WNX_TOUR_LOBBY=0
"$game" --headless --tour "$data/tour" > "$data/out.log" 2>&1 &
pid=$!
sleep 3
start=$(date +%s)
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
took=$(( $(date +%s) - start ))
cat "$data/out.log"
if [ "$took" -gt 15 ]; then
  echo "FAIL: the tour took ${took} s to end after SIGTERM"
  exit 1
fi
if [ "$code" -eq 0 ]; then
  echo "FAIL: a tour ended by a stop signal reported every stop reached"
  exit 1
fi
echo "the tour ended ${took} s after SIGTERM (exit $code)"
