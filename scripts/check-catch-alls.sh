#!/usr/bin/env bash
# Finds a catch-all handler, `catch (...)`, that neither logs what it caught
# (WNX_LOG_SWALLOWED(), or an explicit log line), nor hands the exception on
# (std::current_exception(), a rethrow): such a handler turns any failure into silence.
# Prints file:line for each and fails when there is one.
# Usage: scripts/check-catch-alls.sh [folder...]   (default: the folders the build compiles)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if (($# == 0)); then
  mapfile -t folders < <(bash "$root/scripts/source-folders.sh")
  set -- "${folders[@]}"
fi
mapfile -d '' files < <(find "$@" \( -name build -o -name node_modules \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)
((${#files[@]})) || exit 0
# The handler's body: from its opening brace to the brace that closes it.
found=$(awk '
  FNR == 1 { inside = 0 }
  !inside && /catch[[:space:]]*\([[:space:]]*\.\.\.[[:space:]]*\)/ {
    inside = 1; depth = 0; body = ""; start = FNR
    rest = substr($0, index($0, "..."))
  }
  inside {
    line = (FNR == start) ? rest : $0
    body = body " " line
    n = split(line, chars, "")
    for (i = 1; i <= n; ++i) {
      if (chars[i] == "{") { ++depth; opened = 1 }
      else if (chars[i] == "}") { --depth }
    }
    if (opened && depth <= 0) {
      if (body !~ /catch-all:|WNX_LOG_SWALLOWED|current_exception|throw[[:space:]]*;|Log::(Error|Warning|Info)|LogException/)
        print FILENAME ":" start
      inside = 0; opened = 0
    }
  }
' "${files[@]}")
if [ -n "$found" ]; then
  echo "$found"
  echo "A catch-all above says nothing of what it caught: log it (WNX_LOG_SWALLOWED()), hand it on, or catch the exception it expects." >&2
  exit 1
fi
