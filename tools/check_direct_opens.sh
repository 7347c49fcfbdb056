#!/usr/bin/env bash
# Fails when C++ sources under the given folder open files other than through
# the file layer (foundation/filelayer.cpp is the one place allowed to).
# Usage: tools/check_direct_opens.sh SRC_FOLDER
set -euo pipefail
root=${1:?usage: check_direct_opens.sh SRC_FOLDER}

# Direct opens: the C and POSIX calls, the standard streams, SDL's own file
# streams. A plain open( counts unless it is part of a longer name or a member call.
pattern='(^|[^A-Za-z0-9_])(fopen|freopen|fopen64|openat|creat|SDL_RWFromFile)[[:space:]]*\(|std::(basic_)?(i|o)?fstream|std::filebuf|(^|[^A-Za-z0-9_.>])open[[:space:]]*\('

found=0
while IFS= read -r -d '' file; do
  case "$file" in
    */foundation/filelayer.cpp) continue ;;
  esac
  # Line comments are not code.
  if hits=$(sed -e 's://.*$::' "$file" | grep -nE "$pattern"); then
    while IFS= read -r hit; do
      echo "$file:$hit: opens a file directly; use foundation/filelayer.h" >&2
    done <<< "$hits"
    found=1
  fi
done < <(find "$root" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.c' \) -print0)

exit $found
