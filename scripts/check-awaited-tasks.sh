#!/usr/bin/env bash
# Finds a task awaited as a temporary: `co_await F(...)` where F is declared to return a Task.
# g++ 12 mishandles temporaries that live across a co_await, so an awaited task is always held
# in a named local first:   engine::Task<bool> answer = F(...);  co_await answer;
# Prints file:line: text for each occurrence and fails when there is one.
# Usage: scripts/check-awaited-tasks.sh [folder...]   (default: the folders the build compiles, tests included)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if (($# == 0)); then
  mapfile -t folders < <(bash "$root/scripts/source-folders.sh" --with-tests)
  set -- "${folders[@]}"
fi
mapfile -d '' files < <(find "$@" \( -name build -o -name node_modules \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)
((${#files[@]})) || exit 0

# Names of every function declared to return a Task: "Task<...> [Scope::]Name(".
names=$(grep -ohP '\bTask<[^;{}()]*>\s+(?:[A-Za-z_]\w*::)*\K[A-Za-z_]\w*(?=\s*\()' "${files[@]}" \
  | sort -u | paste -sd '|' -)
[ -n "$names" ] || exit 0

# co_await, an optional object path (a.b->c, ns::x), the name, optional template arguments, "(".
pattern="co_await\\s+(?:[A-Za-z_][\\w:]*(?:\\(\\))?\\s*(?:\\.|->)\\s*)*(?:[A-Za-z_]\\w*::)*(?:$names)\\s*(?:<[^<>;()]*>)?\\s*\\("
found=$(grep -nHP "$pattern" "${files[@]}" | grep -vP '^[^:]+:\d+:\s*//' || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "A task is awaited as a temporary above: hold it in a named local, then co_await the local." >&2
  exit 1
fi
