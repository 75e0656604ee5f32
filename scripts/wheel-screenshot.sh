#!/usr/bin/env bash
# Draws the lobby's premium wheel after a spin against the local test server (the screens test
# that stops it on a seeded prize) and keeps the picture: docs/screenshots/premium-wheel.png, or
# the path given. Needs a test build (build/test unless $1 names the build folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
shot=${2:-$root/docs/screenshots/premium-wheel.png}
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cd "$root"
WNX_WHEEL_SCREENSHOT="$shot" "$build/tests/lobby/screens/lobby_screens_tests" \
  --gtest_filter='*ThePremiumWheelAfterASpinOnScreen*'
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
echo "wrote $shot"
