#!/usr/bin/env bash
# Whole-process timings of createst on large and full data files, side by side with a plain
# pass over the same bytes, and its peak memory; then creacheck's time against createst's on
# the same large files and on the shapes that once cost it far more (createst given Escape),
# its peak memory, the length of its output, and its time for suggestions among long names.
# Prints one table and exits with status 1 when a target is missed.
#
# Usage: bench/run.sh [--data FOLDER] [--megabytes N] [--runs N] [--build FOLDER]
#   --data       where the data sets are generated (default: a temporary folder, removed at
#                the end); an existing folder with all the sets is reused as it is
#   --megabytes  size of the large files (default 100)
#   --runs       timed runs per command for the large files (default 40; the small full run
#                gets ten times as many)
#   --build      the build folder holding createst, creacheck, bench_generate and
#                bench_pair_timer (default: build)
#
# Each comparison times two commands side by side with bench_pair_timer, which starts them in
# turn itself, without a shell, A B then B A run after run, so that a change in the machine's
# speed falls on both alike; the table shows the medians of all runs and their ratio. wc and
# cat run with LC_ALL=C, their fastest way (wc counts words byte by byte). Peak memory is the
# maximum resident set size that GNU time reports, the largest of three runs. creacheck runs
# without arguments in the set's folder, as an author runs it; its exit status 1 (warnings) is
# accepted, anything else stops the benchmark.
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
cmake --build "$build" --target createst creacheck bench_generate bench_pair_timer -j >/dev/null
createst="$build/createst"
creacheck="$build/creacheck"

work="$(mktemp -d "${TMPDIR:-/tmp}/createst-timings-XXXXXX")"
temporary_data=""
trap 'rm -rf "$work" $temporary_data' EXIT
# The shapes that once cost creacheck far more than createst (bench/generate.cc tells each).
hostile=(spaces-names one-line quote-feeds quote-feeds-4mb after-quote-lines after-quote-line
  long-random long-prefix long-shifted long-creature long-stat long-mixed long-word)
sets=(questions questions-half stats stats-half max short8 long256 repeats linefeeds
  "${hostile[@]}")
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
# run's time is kept, in $work/ID.NAME (seconds, one a line). cmd_b must exit with status 0,
# cmd_a with one of the statuses in status_a (as bench_pair_timer's --statuses takes them).
status_a=0
compare() {
  echo "timing: $3 vs $5 in $4 ..." >&2
  : >"$work/$1.$3"
  : >"$work/$1.$5"
  "$build/bench_pair_timer" "$2" -- --statuses="$status_a" "$data/$4" answers "$work/$1.$3" \
    "${cmd_a[@]}" -- "$data/$6" answers "$work/$1.$5" "${cmd_b[@]}"
}

# median ID NAME: the median of the times kept for a command, in seconds.
median() {
  sort -g "$work/$1.$2" | awk '{ t[NR] = $1 } END {
    print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}

# run_in SET MOST COMMAND...: runs a command in a set's folder with the answer sheet on
# standard input; stops the benchmark when it exits with a status above MOST.
run_in() {
  local set=$1 most=$2 status=0
  shift 2
  (cd "$data/$set" && "$@" <answers) || status=$?
  if [ "$status" -gt "$most" ]; then
    echo "run.sh: $(basename "$1") in $set exited with status $status" >&2
    exit 2
  fi
}

# peak SET PROGRAM MOST: the peak resident memory of a program in a set's folder, in KiB
# (largest of 3); MOST is the highest exit status accepted.
peak() {
  local best=0 kib
  for _ in 1 2 3; do
    run_in "$1" "$3" /usr/bin/time -f %M -o "$work/rss" "$2" >/dev/null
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
# creacheck against createst, each in the same set's folder.
checked=(questions stats repeats linefeeds long256 short8 "${hostile[@]}")
cmd_a=("$creacheck") status_a=0,1
cmd_b=("$createst")
for set in "${checked[@]}"; do compare "check-$set" "$runs" creacheck "$set" createst "$set"; done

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
mb() { awk -v k="$1" 'BEGIN { printf "%.2f", k * 1024 / 1e6 }'; }  # KiB to MB (10^6 bytes)
memory_row() {  # memory_row TARGET SET LIMIT: createst's peak memory, below LIMIT MB
  local kib
  kib="$(peak "$2" "$createst" 0)"
  row "$1" "$kib KiB" "" "$(mb "$kib")" "$3" " MB" under
}
check_memory_row() {  # check_memory_row TARGET SET LIMIT: creacheck's, at most LIMIT MB
  local kib
  kib="$(peak "$2" "$creacheck" 1)"
  row "$1" "$kib KiB" "" "$(mb "$kib")" "$3" " MB"
}
lines_row() {  # lines_row TARGET SET LIMIT: the lines creacheck writes in a set's folder
  local lines
  run_in "$2" 1 "$creacheck" >"$work/output" 2>&1
  lines="$(wc -l <"$work/output")"
  row "$1" "$lines lines" "" "$lines" "$3" ""
}
megabytes_of() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1e6 }'; }
larger_of() {  # larger_of SET: the megabytes of the larger of the set's two data files
  local stats questions
  stats="$(megabytes_of "$data/$1/creastat.txt")" questions="$(megabytes_of "$data/$1/creaques.txt")"
  echo $((stats > questions ? stats : questions))
}
seconds_row() {  # seconds_row TARGET ID LIMIT: creacheck's median time, at most LIMIT seconds
  local a b
  a="$(median "$2" creacheck)" b="$(median "$2" createst)"
  row "$1" "$(ms "$b")" "" "$(awk -v s="$a" 'BEGIN { printf "%.3f", s }')" "$3" " s"
}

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

# What each set is, for the creacheck rows.
declare -A about=(
  [questions]="$q_mb MB creaques.txt" [stats]="$s_mb MB creastat.txt"
  [repeats]="$(megabytes_of "$data/repeats/creastat.txt") MB one record"
  [linefeeds]="$(megabytes_of "$data/linefeeds/creastat.txt") MB line feeds first"
  [long256]="$(megabytes_of "$data/long256/creaques.txt") MB, 256 long stats"
  [short8]="$(megabytes_of "$data/short8/creaques.txt") MB, 8 short stats"
  [spaces-names]="$(larger_of spaces-names) MB blanks, names"
  [one-line]="$(larger_of one-line) MB one line"
  [quote-feeds]="$(larger_of quote-feeds) MB quoted feeds"
  [quote-feeds-4mb]="$(larger_of quote-feeds-4mb) MB quoted feeds"
  [after-quote-lines]="$(larger_of after-quote-lines) MB quote, lines"
  [after-quote-line]="$(larger_of after-quote-line) MB quote, one line"
  [long-random]="$(larger_of long-random) MB names, random"
  [long-prefix]="$(larger_of long-prefix) MB names, prefix"
  [long-shifted]="$(larger_of long-shifted) MB names, shifted"
  [long-creature]="$(larger_of long-creature) MB creature name"
  [long-stat]="$(larger_of long-stat) MB stat name"
  [long-mixed]="$(larger_of long-mixed) MB mixed name"
  [long-word]="$(larger_of long-word) MB unknown word"
)
printf '%-44s %12s %18s %8s %8s  %s\n' "creacheck, in each set's folder" creacheck "" "" "" ""
for set in "${checked[@]}"; do
  timed_row "creacheck / createst, ${about[$set]}" "check-$set" creacheck createst 8.0
done
for set in "${checked[@]}"; do
  check_memory_row "creacheck peak memory, ${about[$set]}" "$set" 256
done
for set in "${checked[@]}"; do
  lines_row "creacheck output, ${about[$set]}" "$set" 1000
done
# Suggestions for 20 words as long as 256 long names: about a second at most.
for set in long-random long-prefix long-shifted; do
  seconds_row "creacheck time, ${about[$set]}" "check-$set" 1.0
done
echo
echo "medians of $runs runs of each command ($((runs * 10)) for the full run at capacity)," \
  "the two commands of a line run in turn"
exit $missed
