#!/usr/bin/env bash
# Whole-process timings of createst on large and full data files, side by side with a plain
# pass over the same bytes, and its peak memory; prints one table and exits with status 1 when
# a target is missed.
#
# Usage: bench/run.sh [--data FOLDER] [--megabytes N] [--runs N] [--build FOLDER]
#   --data       where the data sets are generated (default: a temporary folder, removed at
#                the end); an existing folder with all the sets is reused as it is
#   --megabytes  size of the large files (default 100)
#   --runs       timed runs per command for the large files (default 40; the small full run
#                gets ten times as many)
#   --build      the build folder holding createst, bench_generate and bench_pair_timer
#                (default: build)
#
# Each comparison times two commands side by side with bench_pair_timer, which starts them in
# turn itself, without a shell, A B then B A run after run, so that a change in the machine's
# speed falls on both alike; the table shows the medians of all runs and their ratio. wc and
# cat run with LC_ALL=C, their fastest way (wc counts words byte by byte). Peak memory is the
# maximum resident set size that GNU time reports for createst, the largest of three runs.
# Needs GNU time (installed with apt-get when missing and running as root).
set -euo pipefail
export LC_ALL=C

root="$(cd "$(dirname "$0")/.." && pwd)"
data="" megabytes=100 runs=40 build="$root/build"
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

# compare ID RUNS NAME_A SET_A NAME_B SET_B: times the commands in the arrays cmd_a and cmd_b
# side by side, each run in its set's folder with the answer sheet on standard input; every
# run's time is kept, in $work/ID.NAME (seconds, one a line).
compare() {
  echo "timing: $3 vs $5 ..." >&2
  : >"$work/$1.$3"
  : >"$work/$1.$5"
  "$build/bench_pair_timer" "$2" -- "$data/$4" answers "$work/$1.$3" "${cmd_a[@]}" \
    -- "$data/$6" answers "$work/$1.$5" "${cmd_b[@]}"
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

cmd_a=("$createst")
cmd_b=(wc -w creaques.txt)
compare questions "$runs" createst questions "wc -w" questions
cmd_b=(wc -w creastat.txt)
compare stats "$runs" createst stats "wc -w" stats
cmd_b=(cat creastat.txt creaques.txt -)
compare max $((runs * 10)) createst max cat max
cmd_b=("$createst")
compare questions-linear "$runs" whole questions half questions-half
compare stats-linear "$runs" whole stats half stats-half
compare prefix "$runs" long256 long256 short8 short8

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
echo "medians of $runs runs of each command ($((runs * 10)) for the full run at capacity)," \
  "the two commands of a line run in turn"
exit $missed
