#!/usr/bin/env bash
# The program's own ceiling ends a run: with little memory reported available, the pass that no
# longer fits raises the out-of-memory failure, so the program ends with status 3 and the fixed
# message, and the lines written before stay written.
set -euo pipefail
probe=$1
first_order=$2
# Reported as available: leaves room, after the margin, for a pass of order 22 but not of 23.
available=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only a safety net in case the ceiling is missing: under 1 GiB alone order 23 would still fit
# and be written, which the check of the last line below catches.
net=$((1024 * 1024 * 1024))

status=0
printf '5\n' | prlimit --as="$net" "$probe" "$available" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 3 ]] || { echo "exit status $status, expected 3"; cat "$work/err"; exit 1; }
printf '\nAbnormal program termination\n' >"$work/expected_err"
cmp "$work/err" "$work/expected_err" || { echo "wrong standard error:"; od -c "$work/err"; exit 1; }

# Prompt and head, then one finished line per order that fits; the label of the order that does
# not fit was still buffered and is lost.
expected_labels=()
for ((order = first_order; order <= 22; order++)); do expected_labels+=("$(printf '%2dx%2d' "$order" "$order")"); done
mapfile -t lines < <(tail -n +5 "$work/out")
labels=()
for line in "${lines[@]}"; do labels+=("${line%% | *}"); done
[[ "${labels[*]}" == "${expected_labels[*]}" ]] \
  || { echo "lines for '${labels[*]}', expected '${expected_labels[*]}'"; cat "$work/out"; exit 1; }
[[ $(tail -c 1 "$work/out" | od -An -c | tr -d ' ') == '\n' ]] || { echo "partial line written"; od -c "$work/out"; exit 1; }
echo "own ceiling ok: ${#lines[@]} line(s), then status 3"
