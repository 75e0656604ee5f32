#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# The local test server's npm packages, as locked in its package-lock.json. Without them the
# server tests cannot run, so a failed install fails the run.
if [ -f "$root/tests/server/package-lock.json" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    echo "npm not found: the local test server's packages cannot be installed" >&2
    exit 1
  fi
  if ! npm ci --prefix "$root/tests/server" --no-audit --no-fund --loglevel=error >/dev/null; then
    echo "npm ci --prefix tests/server failed: the local test server's packages are not installed" >&2
    exit 1
  fi
fi
# A compile job under the sanitizers takes up to 2 GB: as many jobs as memory allows, at most
# one per core, at least one.
cores=$(nproc)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$(( ${available_kb:-0} / (2 * 1024 * 1024) ))
if (( jobs > cores )); then jobs=$cores; fi
if (( jobs < 1 )); then jobs=1; fi
build="$root/build/test"
# Paths relative to the checkout, so that compiler-cache entries serve every clone of it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Line tables only (-g1), compressed (-gz): the sanitizers' reports still name file and line,
# and the build stays a few gigabytes instead of tens (full debug information made each test
# binary over 600 MB).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -gz" -DWNX_SANITIZE=ON -DWNX_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$jobs"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
