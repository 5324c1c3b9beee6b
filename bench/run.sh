#!/usr/bin/env bash
# Whole-process timings of createst on large and full data files, side by side with a plain
# pass over the same bytes, and its peak memory; prints one table and exits with status 1 when
# a target is missed.
#
# Usage: bench/run.sh [--data FOLDER] [--megabytes N] [--runs N] [--build FOLDER]
#   --data       where the data sets are generated (default: a temporary folder, removed at
#                the end); an existing folder with all the sets is reused as it is
#   --megabytes  size of the large files (default 100)
#   --runs       timed runs per command for the large files (default 20; the small full run
#                gets fifteen times as many)
#   --build      the build folder holding createst, bench_generate and bench_pair_timer
#                (default: build)
#
# Each comparison times both commands side by side with hyperfine, in rounds that swap their
# order, so that they see the same machine; the full run, a few milliseconds long, is timed by
# bench_pair_timer, which starts the two commands in turn without a shell. The table shows the
# medians of all runs and their ratio. wc runs with LC_ALL=C, so that it counts words byte by
# byte, the fastest way it can. Peak memory is the maximum resident set size that GNU time
# reports for createst, the largest of three runs. Needs hyperfine, jq and GNU time (installed with apt-get when missing and
# running as root).
set -euo pipefail
export LC_ALL=C

root="$(cd "$(dirname "$0")/.." && pwd)"
data="" megabytes=100 runs=20 build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --data) data="$2"; shift 2 ;;
    --megabytes) megabytes="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

# The public tools the measurements need; installed when missing and allowed (Debian, root).
missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v jq >/dev/null || missing+=(jq)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "run.sh: needs ${missing[*]} (apt-get install -y ${missing[*]})" >&2
    exit 2
  fi
fi

# Build the program and the generator (a no-op when they are up to date).
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target createst bench_generate bench_pair_timer -j >/dev/null
createst="$build/createst"

work="$(mktemp -d "${TMPDIR:-/tmp}/createst-timings-XXXXXX")"
temporary_data=""
trap 'rm -rf "$work" $temporary_data' EXIT
sets=(questions questions-half stats stats-half max short8 long256)
if [ -z "$data" ]; then
  data="$work/data"
  temporary_data="$data"
fi
complete=1
for set in "${sets[@]}"; do [ -f "$data/$set/creaques.txt" ] || complete=0; done
if [ $complete = 0 ]; then
  echo "generating the data sets in $data ..." >&2
  "$build/bench_generate" --megabytes "$megabytes" "$data"
fi

# Every timed command runs through hyperfine's shell, which hyperfine's own correction takes
# off again, and ends in exec: the command then replaces the shell instead of running in a
# child of it, so that a fork of the shell and its wait are not timed with it.

# The command that runs createst in a set's folder with its answer sheet on standard input.
run_in() { echo "cd '$data/$1' && exec '$createst' < answers"; }

# compare ID RUNS NAME1 CMD1 NAME2 CMD2 [FOLDER]: times both commands side by side, run in
# FOLDER when it is given. The runs are made in rounds of hyperfine, the order of the two
# commands swapping from round to round, so that a change in the machine's speed during the
# measurement falls on both alike; every run's time is kept, in $work/ID.NAME (seconds, one a
# line).
compare() {
  local id="$1" count="$2" folder="${7:-.}" rounds=10 round per_round
  per_round=$(((count + rounds - 1) / rounds))
  [ "$per_round" -ge 2 ] || per_round=2
  echo "timing: $3 vs $5 ..." >&2
  : >"$work/$id.$3"
  : >"$work/$id.$5"
  for round in $(seq "$rounds"); do
    local order=(-n "$3" "$4" -n "$5" "$6")
    [ $((round % 2)) = 0 ] && order=(-n "$5" "$6" -n "$3" "$4")
    (cd "$folder" && hyperfine --style none --warmup 1 --runs "$per_round" \
      --export-json "$work/$id.json" "${order[@]}") >"$work/$id.log" 2>&1 ||
      { cat "$work/$id.log" >&2; exit 1; }
    for name in "$3" "$5"; do
      jq -r --arg name "$name" '.results[] | select(.command == $name) | .times[]' \
        "$work/$id.json" >>"$work/$id.$name"
    done
  done
}

# median ID NAME: the median of the times kept for a command, in seconds.
median() {
  sort -g "$work/$1.$2" | awk '{ t[NR] = $1 } END {
    print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}

# peak SET: the peak resident memory of createst in a set's folder, in KiB (largest of 3).
peak() {
  local best=0 kib
  for _ in 1 2 3; do
    (cd "$data/$1" && /usr/bin/time -f %M -o "$work/rss" "$createst" <answers >/dev/null)
    kib="$(tail -n 1 "$work/rss")"
    [ "$kib" -gt "$best" ] && best="$kib"
  done
  echo "$best"
}

compare questions "$runs" createst "$(run_in questions)" "wc -w" \
  "cd '$data/questions' && exec wc -w creaques.txt"
compare stats "$runs" createst "$(run_in stats)" "wc -w" \
  "cd '$data/stats' && exec wc -w creastat.txt"
# The full run lasts a few milliseconds, about as long as a shell takes to start, which makes
# hyperfine's way of taking the shell's time off again too coarse for it. So the pair timer
# starts both commands itself, in turn, in the run's folder and with the answer sheet on
# standard input, and keeps each run's time the same way.
echo "timing: createst vs cat ..." >&2
: >"$work/max.createst"
: >"$work/max.cat"
(cd "$data/max" && "$build/bench_pair_timer" $((runs * 15)) answers "$work/max.createst" \
  "$work/max.cat" -- "$createst" -- cat creastat.txt creaques.txt -)
compare questions-linear "$runs" whole "$(run_in questions)" half "$(run_in questions-half)"
compare stats-linear "$runs" whole "$(run_in stats)" half "$(run_in stats-half)"
compare prefix "$runs" long256 "$(run_in long256)" short8 "$(run_in short8)"

missed=0
row() {  # row TARGET MEASURED YARDSTICK VALUE LIMIT UNIT [under]; LIMIT - for no target
  local verdict=met
  if [ "$5" = - ]; then
    verdict=""
  elif ! awk -v v="$4" -v l="$5" -v under="${7:-}" \
    'BEGIN { exit !(under ? v < l : v <= l) }'; then
    verdict=MISSED missed=1
  fi
  printf '%-44s %12s %18s %8s %8s  %s\n' "$1" "$2" "$3" "$4$6" "$5$6" "$verdict"
}
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
timed_row() {  # timed_row TARGET ID NAME1 NAME2 LIMIT
  local a b
  a="$(median "$2" "$3")" b="$(median "$2" "$4")"
  row "$1" "$(ms "$a")" "$4 $(ms "$b")" "$(ratio "$a" "$b")" "$5" " x"
}
memory_row() {  # memory_row TARGET SET LIMIT: peak memory in MB (10^6 bytes)
  local kib
  kib="$(peak "$2")"
  row "$1" "$kib KiB" "" "$(awk -v k="$kib" 'BEGIN { printf "%.2f", k * 1024 / 1e6 }')" "$3" " MB" under
}
megabytes_of() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1e6 }'; }

q_mb="$(megabytes_of "$data/questions/creaques.txt")"
s_mb="$(megabytes_of "$data/stats/creastat.txt")"
echo
printf '%-44s %12s %18s %8s %8s  %s\n' target createst yardstick value limit ""
timed_row "load ${q_mb} MB creaques.txt / wc -w on it" questions createst "wc -w" 0.30
timed_row "load ${s_mb} MB creastat.txt / wc -w on it" stats createst "wc -w" 0.40
timed_row "full run at capacity / cat of its 3 files" max createst cat 2.00
timed_row "creaques.txt: whole / first half" questions-linear whole half 2.20
timed_row "creastat.txt: whole / first half" stats-linear whole half 2.20
timed_row "256 long prefixed stats / 8 short, per token" prefix long256 short8 1.20
memory_row "peak memory, ${q_mb} MB creaques.txt" questions 8
memory_row "peak memory, ${s_mb} MB creastat.txt" stats 8
memory_row "peak memory, full run at capacity" max -
echo
echo "medians of $runs runs (hyperfine, in 10 rounds), and of $((runs * 15)) for the full run at" \
  "capacity (started in turn without a shell)"
exit $missed
