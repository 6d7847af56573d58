#!/usr/bin/env bash
# Memory runs out in the first pass under an address-space limit set from outside: the program
# ends with status 3 and the fixed message, and the unfinished line is not written.
source "$(dirname "$0")/lib.sh" || exit 1
program=$1
limit_bytes=$2

status=0
printf '5\n' | prlimit --as="$limit_bytes" "$program" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 3 ]] || { echo "exit status $status, expected 3"; cat "$work/err"; exit 1; }
printf '\nAbnormal program termination\n' >"$work/expected_err"
cmp "$work/err" "$work/expected_err" || { echo "wrong standard error:"; od -c "$work/err"; exit 1; }
printf '%s' "$prompt" >"$work/expected_out"
cmp "$work/out" "$work/expected_out" || { echo "wrong standard output:"; od -c "$work/out"; exit 1; }
echo "abnormal end ok"
