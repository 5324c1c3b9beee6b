#!/bin/sh
# The pair timer keeps one time per counted run of each command, runs each command in its
# folder with its input, and fails when a command exits with a status it was not allowed.
# Usage: pair_timer_test.sh BENCH_PAIR_TIMER WORK_FOLDER
set -eu
timer=$1 work=$2
mkdir -p "$work/pair-timer" && cd "$work/pair-timer"
rm -f a b
printf 'x\n' >input
# Each command proves where it ran and what it read: cmp reads standard input.
"$timer" 3 -- / "$PWD/input" "$PWD/a" test -d proc -- . input "$PWD/b" cmp -s - input
test "$(wc -l <a)" = 3 && test "$(wc -l <b)" = 3
if "$timer" 1 -- . input a true -- . input b false 2>/dev/null; then exit 1; fi
if "$timer" 1 -- . input a true 2>/dev/null; then exit 1; fi
# A command may be allowed other exit statuses, and only those.
"$timer" 1 -- --statuses=0,1 . input a false -- --statuses=3 . input b sh -c 'exit 3'
if "$timer" 1 -- --statuses=0,1 . input a sh -c 'exit 2' -- . input b true 2>/dev/null; then
  exit 1
fi
if "$timer" 1 -- --statuses=1, . input a false -- . input b true 2>/dev/null; then exit 1; fi
echo ok
