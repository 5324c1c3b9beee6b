#!/usr/bin/env bash
# Writes seeds for the creacheck fuzzer into FOLDER: small forms of the data files that once
# made creacheck slow or large (bench/generate.cc has them at full size). Each seed is a stat
# file, "%%%%", a question file, "%%%%" and keys, as the fuzzer reads its input, and stays
# well under the fuzzers' 64 KiB inputs.
#   fuzz/hostile_seeds.sh FOLDER
set -euo pipefail
out=${1:?usage: hostile_seeds.sh FOLDER}
mkdir -p "$out"

# seed NAME STAT QUESTIONS KEYS: one seed of the three parts (printf formats are not used).
seed() { printf '%s%%%%%%%%%s%%%%%%%%%s' "$2" "$3" "$4" >"$out/hostile_$1"; }
escape=$'\x1b'
small_questions=$'? "Q1"\r\n: "A" Calm 1\r\n: "B" Bold 1\r\n'
small_stats=$'Cat Mood Calm 5\r\nDog Mood Bold 5\r\n'

# Blanks without a line feed, then records of new names on the same line.
seed spaces_then_names "$(printf '%*s' 20000 '')$(awk 'BEGIN {
  for (i = 0; i < 80; i++) printf "C%d G%d S%d %d ", i, i % 7, i, i % 9 }')" \
  "$small_questions" "1$escape"
# Records on one line.
seed records_one_line "$(awk 'BEGIN {
  for (i = 0; i < 400; i++) printf "C%d G%d Calm %d ", i % 9, i % 3, i % 11 - 5
  printf "Dog Mood Bold 5" }')" "$small_questions" "12"
# Line feeds inside a quoted text.
feeds=$(printf '%*s' 20000 '' | tr ' ' '\n'; printf x)  # the x keeps the line feeds
feeds=${feeds%x}
seed quote_line_feeds "$small_stats" "? \"x"$'\n'"$feeds"$'\n'"y\"" "$escape"
# A closing quote missing, then misspelt stat names before numbers: a line each, one line.
missing=$'? "Q1"\r\n: "A" Calm 1 Bold 1\r\n: "B\r\n: "C" Bold 1 "\r\n'
seed after_missing_quote_lines "$small_stats" \
  "$missing$(awk 'BEGIN { for (i = 0; i < 2000; i++) printf "%s %d\r\n", i % 2 ? "Calx" : "Bolt", i % 7 }')" \
  "1"
seed after_missing_quote_one_line "$small_stats" \
  "$missing$(awk 'BEGIN { for (i = 0; i < 2000; i++) printf "%s %d ", i % 2 ? "Calx" : "Bolt", i % 7 }')" \
  "2"
# Long stat names and unknown words as long: random, sharing all but the last letters with a
# name, and a name shifted by one letter.
long_names=$(awk 'BEGIN { srand(7); for (i = 0; i < 8; i++) {
    name = ""; for (k = 0; k < 2000; k++) name = name sprintf("%c", 97 + int(rand() * 26))
    names[i] = name; printf "Cat Mood %s %d\r\n", name, i + 1 }
  for (i = 0; i < 8; i++) print names[i] > "/dev/stderr" }' 2>"$out/.names")
mapfile -t names <"$out/.names"
rm -f "$out/.names"
random_word=$(awk 'BEGIN { srand(8); for (k = 0; k < 2000; k++) printf "%c", 97 + int(rand() * 26) }')
seed long_names "$long_names" \
  "? \"Q\""$'\r\n'": \"A\" ${names[0]} 1"$'\r\n'"$random_word 2 ${names[1]:0:1990}zzzzzzzzzz 3 ${names[2]:1}q 4" \
  "1"
# One long name in either file: a creature of Latin letters, a stat, a creature of Latin and
# Cyrillic letters (code page 866), an unknown word.
latin=$(printf '%*s' 30000 '' | tr ' ' 'o')
mixed=$(printf '%*s' 15000 '' | sed 's/ /o\xae/g')
seed long_creature "$latin Mood Calm 5"$'\r\n'"Dog Mood Bold 5" "$small_questions" "1"
seed long_stat "Cat Mood $latin 5"$'\r\n'"$small_stats" "$small_questions" "2"
seed long_mixed "$mixed Mood Calm 5"$'\r\n'"Dog Mood Bold 5" "$small_questions" "1"
seed long_word "$small_stats" "$small_questions$latin 2" "2$escape"
