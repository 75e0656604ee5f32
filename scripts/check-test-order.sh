#!/usr/bin/env bash
# Runs every test of one GoogleTest binary in a single process, in its written order and in
# shuffled orders with fixed seeds, and fails unless each test ends the same way in every order.
# CTest runs each test in a process of its own, which would hide state that one test leaves for
# the next; here an engine reset between tests is all that keeps them apart.
# Usage: scripts/check-test-order.sh <test binary> [seed...]   (default seeds: 1 2)
# Run from the source root (the tests read files relative to it).
set -uo pipefail
binary=${1:?usage: check-test-order.sh <test binary> [seed...]}
shift
seeds=("$@")
((${#seeds[@]})) || seeds=(1 2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line per test: "<suite.name> <OK|FAILED|SKIPPED>", sorted, from gtest's own result lines.
outcomes() {
  grep -aE '^\[ +(OK|FAILED|SKIPPED) +\] [A-Za-z_][A-Za-z0-9_/]*\.[A-Za-z0-9_/]+' "$1" \
    | grep -av ' listed below:' \
    | sed -E 's/^\[ +([A-Z]+) +\] ([^ ]+).*/\2 \1/' | sort -u
}

run() { # name, extra gtest flags...
  local name=$1
  shift
  "$binary" --gtest_color=no "$@" >"$work/$name.log" 2>&1
  local rc=$?
  outcomes "$work/$name.log" >"$work/$name.out"
  if ! [ -s "$work/$name.out" ]; then
    echo "check-test-order: $binary ($name) reported no test (exit $rc); its output ends:"
    tail -n 30 "$work/$name.log"
    return 1
  fi
  # A crash or a sanitizer's report ends the run without a result line for the test at fault.
  if ((rc != 0)) && ! grep -q ' FAILED$' "$work/$name.out"; then
    echo "check-test-order: $binary ($name) stopped with exit $rc; its output ends:"
    tail -n 30 "$work/$name.log"
    status=1
  fi
}

status=0
run written || exit 1
if grep -q ' FAILED$' "$work/written.out"; then
  echo "check-test-order: tests fail when run one after another in one process:"
  grep ' FAILED$' "$work/written.out"
  status=1
fi
for seed in "${seeds[@]}"; do
  run "seed$seed" --gtest_shuffle --gtest_random_seed="$seed" || exit 1
  if ! diff -u "$work/written.out" "$work/seed$seed.out" >"$work/seed$seed.diff"; then
    echo "check-test-order: $binary ends differently in the order of seed $seed:"
    grep -E '^[-+][^-+]' "$work/seed$seed.diff"
    status=1
  fi
done
exit $status
