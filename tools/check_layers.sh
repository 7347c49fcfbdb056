#!/usr/bin/env bash
# check_layers.sh - no static library needs a symbol that only a library of a
# higher layer defines.
#
# Arguments: the libraries' archive files, lowest layer first. A symbol a
# library leaves undefined is fine when that library, a lower one or the
# system defines it; when only a higher library defines it, the lower layer
# calls up without a hook, and the check fails naming both.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: check_layers.sh lowest.a ... highest.a" >&2
  exit 2
fi

libs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# nm -P prints "name type value size"; archive member headers have one field.
for i in "${!libs[@]}"; do
  nm -gP --defined-only "${libs[$i]}" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[A-Za-z]$/ { print $1 }' | sort -u >"$work/def$i"
  nm -gP --undefined-only "${libs[$i]}" 2>/dev/null | awk 'NF >= 2 { print $1 }' | sort -u >"$work/undef$i"
done

status=0
for i in "${!libs[@]}"; do
  # What this library and those below it define.
  cat "$work/def$i" >"$work/below"
  for ((j = 0; j < i; j++)); do cat "$work/def$j" >>"$work/below"; done
  sort -u -o "$work/below" "$work/below"
  comm -23 "$work/undef$i" "$work/below" >"$work/missing"
  for ((k = i + 1; k < ${#libs[@]}; k++)); do
    comm -12 "$work/missing" "$work/def$k" >"$work/up"
    if [ -s "$work/up" ]; then
      status=1
      while read -r sym; do
        name=$(echo "$sym" | c++filt)
        echo "$(basename "${libs[$i]}") calls up into $(basename "${libs[$k]}"): $name"
      done <"$work/up"
    fi
  done
done
if [ $status -eq 0 ]; then echo "check_layers: no library calls up (${#libs[@]} libraries)"; fi
exit $status
