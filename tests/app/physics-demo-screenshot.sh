#!/usr/bin/env bash
# Runs the physics demo scene headless and checks that it stayed in that scene and wrote a PNG.
set -euo pipefail
game=$1
shot=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export WNX_DATA_DIR="$data"
rm -f "$shot"
out=$("$game" --headless --scene PhysicsDemo --frames 300 --screenshot "$shot")
echo "$out"
grep -q "ending in scene PhysicsDemo" <<< "$out"
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
