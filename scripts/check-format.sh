#!/usr/bin/env bash
# Fails when a C++ line that the change under test adds or alters is not laid out as
# .clang-format says (`git clang-format --diff`): only changed lines count, the tree as a whole
# is not reformatted. Prints the layout clang-format wants; `git clang-format <base>` applies it.
#
# The change runs from a base commit to the working tree (tracked files). The base:
#   1. the first argument, or $WNX_FORMAT_BASE (a CI job passes the commit a push or a merge
#      request starts from);
#   2. else the first parent of the last commit: that commit's own change, and for a merge
#      everything the merge brings in.
# A clean clone of depth 1 has no parent: the check is skipped there (fetch one more commit,
# `git fetch --deepen=1`, or name the base). Under CI (CI=true) a missing tool or checkout, or a
# named base that is not there, fails the check; elsewhere it is skipped.
# Usage: scripts/check-format.sh [base]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

skip() {
  echo "check-format: $1" >&2
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  echo "check-format: skipped (outside CI)" >&2
  exit 77
}

command -v clang-format >/dev/null 2>&1 || skip "clang-format not found (Debian package clang-format)"
command -v git-clang-format >/dev/null 2>&1 || skip "git-clang-format not found (Debian package clang-format)"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$root is not a git checkout"

base=${1:-${WNX_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  base=HEAD^1
  if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
    # A clone of one commit (or the first commit) has no change to look at; that says nothing
    # about the layout, so even under CI it is a skip, not a failure.
    echo "check-format: the last commit has no parent here (a shallow clone?): fetch one more commit or set WNX_FORMAT_BASE" >&2
    echo "check-format: skipped" >&2
    exit 77
  fi
fi
git rev-parse --verify --quiet "$base^{commit}" >/dev/null || skip "base $base is not a commit of this checkout"

# The tree's C++ only; the test server's JavaScript keeps its own layout.
out=$(git clang-format --binary "$(command -v clang-format)" --extensions h,cpp --diff "$base" 2>&1) || {
  # Any failure of the tool itself is a failure of the check, with its words.
  echo "$out" >&2
  exit 1
}
if grep -q '^diff --git' <<<"$out"; then
  echo "$out"
  echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), need formatting:" \
    "run git clang-format $base" >&2
  exit 1
fi
echo "check-format: the lines changed since $(git rev-parse --short "$base") are formatted"
