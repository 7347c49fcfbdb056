#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds,
# a few at a time. The corpus each target grows is kept in
# build-fuzz/fuzz/corpus/<target>, starting from the seeds our own writers
# wrote at build time; what a target finds (a crash, a leak, a hang, an
# allocation past the limit) is kept in fuzz/regressions/<target>/, which
# the test suite replays, and each run's report in build-fuzz/fuzz/logs/.
# Exits 1 when anything was found.
#
#   tools/fuzz.sh SECONDS [TARGET...]
# TORVANEL_FUZZ_JOBS sets how many targets run at once (default: 4, or
# fewer on a small machine); TORVANEL_FUZZ_RUNS stops each after that many
# executions instead of the time.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
case "$seconds" in ''|*[!0-9]*) echo "fuzz: seconds must be a whole number" >&2; exit 2 ;; esac

cores=$(nproc)
jobs=${TORVANEL_FUZZ_JOBS:-$(( cores < 4 ? cores : 4 ))}
dir=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DTORVANEL_FUZZ=ON -DTORVANEL_TESTS=ON >/dev/null
cmake --build "$dir" -j "$cores" --target fuzz_targets

targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < "$dir/fuzz/targets.txt"

# The targets' private folders go to memory where there is some, and are
# removed whatever happens.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$base/torvanel-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

logs=$dir/fuzz/logs
mkdir -p "$logs"

limit=(-max_total_time="$seconds")
[ -n "${TORVANEL_FUZZ_RUNS:-}" ] && limit=(-runs="$TORVANEL_FUZZ_RUNS")

run_target() {
  local t=$1
  local corpus=$dir/fuzz/corpus/$t found=fuzz/regressions/$t
  mkdir -p "$corpus" "$found" "$scratch/$t"
  # -close_fd_mask=3: the player's own messages stay out of the report;
  # libFuzzer and the sanitizers still report on a stream of their own.
  TMPDIR=$scratch/$t "$dir/fuzz/fuzz_$t" "$corpus" "$dir/fuzz/seeds/$t" "${limit[@]}" \
    -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$found/" > "$logs/$t.log" 2>&1 || true
}

summary() {
  local t=$1 log=$logs/$t.log
  local runs secs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-16s %12s executions in %4s s\n' "$t" "${runs:-?}" "${secs:-?}"
}

running=0
for t in "${targets[@]}"; do
  if [ ! -x "$dir/fuzz/fuzz_$t" ]; then echo "fuzz: no target $t" >&2; exit 2; fi
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
for t in "${targets[@]}"; do
  summary "$t"
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |Test unit written to|ERROR: libFuzzer' "$logs/$t.log"; then
    echo "---- $t found something (kept in fuzz/regressions/$t/):"
    grep -E 'ERROR|SUMMARY|Test unit written|^    #[0-9] ' "$logs/$t.log" | head -30
    status=1
  fi
done
exit $status
