#!/usr/bin/env bash
# Builds the evaluator's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and, given a time in seconds, runs it on a scratch copy of the
# corpus:  bash tests/evaluator/fuzz/build-fuzzer.sh [seconds]
# The seed corpus in tests/evaluator/fuzz/corpus is also replayed by the ordinary test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out="$root/build/fuzz"
mkdir -p "$out"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "$root"/evaluator/*.cpp "$root/tests/evaluator/fuzz/ExpressionFuzzer.cpp" \
  $(pkg-config --cflags --libs libpcre2-16) -o "$out/expression_fuzzer"
echo "built $out/expression_fuzzer"
if [ "${1:-}" != "" ]; then
  mkdir -p "$out/corpus"
  cp -n "$root"/tests/evaluator/fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
  "$out/expression_fuzzer" -max_total_time="$1" -max_len=256 -timeout=10 \
    -dict="$root/tests/evaluator/fuzz/expression.dict" "$out/corpus"
fi
