#!/usr/bin/env bash
# Finds a class member that keeps the dependency container or a lifetime as a raw pointer
# (`IDependencyContainer*`, `DependancyContainer*`, `rx::CompositeDisposable*`, bare or inside
# engine::Fresh<>). A scene's objects run on after their container has been disposed and
# destroyed, which frees the lifetimes it handed out, so such a member is a use of freed memory
# waiting for its frame: keep a MinigameCommons::ContainerHandle (frame/ContainerHandle.h) or an
# engine::Ref<DependancyContainer> instead.
# A pointer to a lifetime the class owns itself may stay: list it below as file:member, saying
# who owns it.
# Prints file:line for each and fails when there is one.
# Usage: scripts/check-container-handles.sh [folder...]   (default: the folders the build compiles)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if (($# == 0)); then
  mapfile -t folders < <(bash "$root/scripts/source-folders.sh")
  set -- "${folders[@]}"
fi
# file:member entries whose raw pointer is provably owned by the class (none today).
allowed=(
)
mapfile -d '' files < <(find "$@" \( -name build -o -name node_modules \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)
((${#files[@]})) || exit 0
# A declaration counts as a member when the innermost open brace is a class's or a struct's.
found=$(awk -v allowed="${allowed[*]:-}" '
  BEGIN {
    n = split(allowed, list, " ")
    for (i = 1; i <= n; ++i) ok[list[i]] = 1
    raw = "(MinigameCommons::)?(IDependencyContainer|DependancyContainer)|rx::CompositeDisposable"
    fresh = "engine::Fresh<[[:space:]]*(" raw ")[[:space:]]*\\*[[:space:]]*>[[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*;"
    bare = "^[[:space:]]*(" raw ")[[:space:]]*\\*[[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=[[:space:]]*nullptr[[:space:]]*)?;"
  }
  FNR == 1 { depth = 0; pending = 0; delete isClass; incomment = 0 }
  {
    line = $0
    # Comments say nothing about members.
    if (incomment) { if (sub(/.*\*\//, "", line)) incomment = 0; else next }
    gsub(/\/\*.*\*\//, "", line)
    if (sub(/\/\*.*/, "", line)) incomment = 1
    sub(/\/\/.*/, "", line)
    if (line ~ /^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_]/ && line !~ /;[[:space:]]*$/) pending = 1
    if (depth > 0 && isClass[depth] && (line ~ fresh || line ~ bare)) {
      name = line
      sub(/[[:space:]]*(=[^;]*)?;.*/, "", name)
      sub(/.*[^A-Za-z0-9_]/, "", name)
      if (!((FILENAME ":" name) in ok)) print FILENAME ":" FNR ": " name
    }
    m = split(line, chars, "")
    for (i = 1; i <= m; ++i) {
      if (chars[i] == "{") { ++depth; isClass[depth] = pending; pending = 0 }
      else if (chars[i] == "}") { if (depth > 0) --depth }
    }
  }
' "${files[@]}")
if [ -n "$found" ]; then
  echo "$found"
  echo "A member above keeps the container or a lifetime as a raw pointer: keep a MinigameCommons::ContainerHandle (frame/ContainerHandle.h) instead." >&2
  exit 1
fi
