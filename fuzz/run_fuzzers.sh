#!/usr/bin/env bash
# Builds the fuzzers (fuzz preset, clang++) and runs each one for a bounded time, all at once.
#   fuzz/run_fuzzers.sh [SECONDS]        default 60 seconds per fuzzer
# Seed corpora are made from the golden test cases and the sample data; each fuzzer's corpus,
# log and findings (crash-*, leak-*, timeout-*) are kept under build-fuzz/runs/NAME/. Exits
# non-zero when a fuzzer finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzzers=(integer_text stat_file question_file whole_run creacheck proof)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Absolute paths: the whole-run fuzzer works in a folder of its own.
runs=$PWD/build-fuzz/runs
seeds=$PWD/build-fuzz/seeds
rm -rf "$seeds"
for name in "${fuzzers[@]}"; do mkdir -p "$seeds/$name" "$runs/$name/corpus"; done

# Integer texts: every prefix, sign and range limit, valid and not.
i=0
for text in 0 7 -0 +12 "  42" -2147483648 2147483647 2147483648 -2147483649 '$FFFFFFFF' \
    x80000000 X7fffffff 0x0000000001 0X1aB '$' 0x - + ' ' '+$1' '1 ' $'\t1' 00x1 123456789012; do
  printf '%s' "$text" >"$seeds/integer_text/$((i++))"
done

# Data files and whole runs: the sample data and every golden case.
cases=(data)
for dir in tests/golden/*/; do cases+=("${dir%/}"); done
i=0
for dir in "${cases[@]}"; do
  stat="$dir/creastat.txt" ques="$dir/creaques.txt" input="$dir/input"
  [ -f "$stat" ] && cp "$stat" "$seeds/stat_file/$i"
  [ -f "$ques" ] && cp "$ques" "$seeds/question_file/$i"
  {
    [ -f "$stat" ] && cat "$stat"
    printf '%%%%%%%%'
    [ -f "$ques" ] && cat "$ques"
    printf '%%%%%%%%'
    [ -f "$input" ] && cat "$input"
  } >"$seeds/whole_run/$i"
  i=$((i + 1))
done
# The sample data answered by every sheet of answers.
while read -r _ sheet; do
  { cat data/creastat.txt; printf '%%%%%%%%'; cat data/creaques.txt; printf '%%%%%%%%%s\r\n ' "$sheet"; } \
    >"$seeds/whole_run/$((i++))"
done <tests/sample_sheets.txt
# The checker: the cases above and creacheck's examples, as whole runs (the keys explained).
cp "$seeds"/whole_run/* "$seeds/creacheck/"
for dir in tests/fixtures/creacheck_example/*/; do
  { cat "$dir/creastat.txt"; printf '%%%%%%%%'; cat "$dir/creaques.txt"; } \
    >"$seeds/creacheck/example_$(basename "$dir")"
done
# Every table past its capacity: 65 creatures and groups, 257 stats, 257 questions (the first
# with 210 options, past the 207 a key can choose), 1234 options and 4936 effects.
awk 'BEGIN {
  for (i = 0; i < 257; i++) printf "C%d G%d S%d %d\n", i % 65, i % 65, i, i % 11 - 5
  printf "C0 G0 S0 32000 C1 G9 S1 429496730 C2 G2 S2\n%%%%%%%%"
  for (q = 0; q < 257; q++) {
    printf "? q%d\n", q
    for (o = 0; o < (q == 0 ? 210 : 4); o++) {
      printf ": o"
      for (e = 0; e < 4; e++) printf " S%d %d", (q * 7 + o * 3 + e) % 257, e - 1
      printf "\n"
    }
  }
}' >"$seeds/creacheck/capacity"
# The shapes that once made creacheck slow or large, in small.
fuzz/hostile_seeds.sh "$seeds/creacheck"
# Questions on the question fuzzer's own stats (Cunning, Fluff, Strength, Loyalty, x, 7).
printf '? "Who?" : "A cat" Cunning 3 Fluff $10 : <none> - \x27dog\x27 Strength -2 Loyalty x7\r\n' \
  >"$seeds/question_file/own_stats"

# The proof: bytes that fuzz/proof_fuzzer.cc reads as small pairs. Two equal creatures that
# never score above 0; five creatures on four stats in two groups and a stat no creature has a
# value on, two of them ties of earlier ones, four questions of three options, repeated stats
# and an option like the one before; the same with values that wrap in 32 bits; a question
# file that ends at an empty question text, and one whose empty answer text takes the later
# questions' answers away.
printf '\265\265\265\047\100\100\012' >"$seeds/proof/never_scores"
printf '\117\003\001\017\015\035\021\004\001\014\020\016\007\024\002\023\005\012\013\100\012\000'\
'\006\001\003\005\006\002\007\100\013\001\006\001\005\020\003\010\002\002\004\007\001\100'\
'\006\003\001\013\000\010\002\005\006\001\010\100\006\002\006\006\003\005\006\000\003' \
  >"$seeds/proof/ties"
printf '\117\037\001\361\015\035\021\004\001\014\020\366\007\024\002\023\364\012\013\100\012\000'\
'\006\001\372\005\006\002\007\100\013\001\006\001\005\020\003\010\002\002\004\007\001\100'\
'\006\003\001\013\000\010\002\005\006\001\010\100\006\002\006\006\003\005\006\000\003' \
  >"$seeds/proof/wide"
printf '\001\002\001\017\001\013\040\006\000\006\006\000\002\037\001\040\006\000\010\006\000\000'\
  >"$seeds/proof/empty_question"
printf '\001\001\001\017\001\013\100\006\000\006\373\000\002\000\001\006\000\010\040\006\000\006'\
'\006\000\002' >"$seeds/proof/empty_option"

pids=()
for name in "${fuzzers[@]}"; do
  dir=$runs/$name
  dict=$PWD/fuzz/$name.dict
  "build-fuzz/${name}_fuzzer" "$dir/corpus" "$seeds/$name" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$dir/" $([ -f "$dict" ] && echo "-dict=$dict") >"$dir/log" 2>&1 &
  pids+=($!)
done
failed=0
for index in "${!fuzzers[@]}"; do
  name=${fuzzers[$index]}
  if wait "${pids[$index]}"; then status=ok; else status=FOUND; failed=1; fi
  runs_line=$(grep -E '^stat::number_of_executed_units' "$runs/$name/log" | awk '{print $2}')
  cov_line=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$runs/$name/log" | tail -1)
  echo "fuzz $name: $status, ${runs_line:-?} runs, $cov_line"
  [ "$status" = ok ] || tail -40 "$runs/$name/log"
done
exit $failed
