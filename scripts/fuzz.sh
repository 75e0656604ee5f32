#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in
# build/fuzz and, given a target, fuzzes it on a scratch copy of its seed corpus.
#
#   scripts/fuzz.sh                         build every target
#   scripts/fuzz.sh TARGET [RUNS] [-- libFuzzer options...]
#                                           build TARGET and run it for RUNS executions
#                                           (default 1000000); new inputs go to
#                                           build/fuzz/corpus/TARGET, findings to build/fuzz/findings
#
# Targets: endpoint_file reply_reader phoenix_frame localization_csv input_script receipt_rewrite
# picture_header expression.
# Seeds live in fuzz/corpus/TARGET (the expression's in tests/evaluator/fuzz/corpus); the test
# build replays them. Needs clang (Debian: clang) with its libFuzzer runtime.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
targets=(endpoint_file reply_reader phoenix_frame localization_csv input_script receipt_rewrite picture_header expression)
jobs=${WNX_FUZZ_BUILD_JOBS:-3}

target=${1:-}
runs=${2:-1000000}
extra=()
if (($# > 2)); then
  shift 2
  [ "${1:-}" = "--" ] && shift
  extra=("$@")
fi
if [ -n "$target" ] && [[ ! " ${targets[*]} " =~ " $target " ]]; then
  echo "unknown target '$target' (one of: ${targets[*]})" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "clang++ not found (apt install clang)" >&2; exit 1; }

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# The sanitizers and libFuzzer's coverage on every object. clang 14 cannot emit UBSan's function-type check in
# coroutines that also carry coverage ("Cannot represent a difference across sections"), so that
# one check is left out.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer"
# g++ sizes `operator delete` by default; clang before 19 only when asked.
flags+=" -fsized-deallocation"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DWNX_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DWNX_TESTS=OFF -DWNX_BENCH=OFF -DWNX_FUZZ=ON >/dev/null
if [ -n "$target" ]; then
  cmake --build "$build" --parallel "$jobs" --target "${target}_fuzzer"
else
  cmake --build "$build" --parallel "$jobs" --target "${targets[@]/%/_fuzzer}"
  exit 0
fi

seeds="$root/fuzz/corpus/$target"
dict=()
if [ "$target" = expression ]; then
  seeds="$root/tests/evaluator/fuzz/corpus"
  dict=(-dict="$root/tests/evaluator/fuzz/expression.dict")
fi
corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
cp -n "$seeds"/* "$corpus/" 2>/dev/null || true
cd "$build"
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
exec "$build/fuzz/${target}_fuzzer" -runs="$runs" -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$findings/" -print_final_stats=1 "${dict[@]}" "${extra[@]}" "$corpus"
