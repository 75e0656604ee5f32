#!/usr/bin/env bash
# Finds a term key that the game's code names as a literal in a Translate call but that the
# built-in English copy (assets/localization.csv) lacks: the player would see ">key<" instead of
# a text. Keys ending in "_" are prefixes that the code completes at run time and are skipped.
# Prints file:line: key for each and fails when there is one.
# Usage: scripts/check-localization-keys.sh [folder...]   (default: the folders the build compiles)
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

known=$(tail -n +2 assets/localization.csv | cut -d, -f1 | sort -u)
missing=""
while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  while IFS= read -r key; do
    [ -n "$key" ] || continue
    case "$key" in *_) continue ;; esac
    if ! grep -qxF -- "$key" <<<"$known"; then
      missing+="${hit%%:*}:$(cut -d: -f2 <<<"$hit"): $key"$'\n'
    fi
  done < <(grep -oP '\bTranslate\w*\(\s*"\K[^"]+' <<<"$(cut -d: -f3- <<<"$hit")" || true)
done < <(grep -nHP '\bTranslate\w*\(\s*"[^"]+"' "${files[@]}" | grep -vP '^[^:]+:\d+:\s*//' || true)
if [ -n "$missing" ]; then
  printf '%s' "$missing"
  echo "The keys above are named by the code but missing from assets/localization.csv." >&2
  exit 1
fi
