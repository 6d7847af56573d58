#!/usr/bin/env bash
# The program's own ceiling ends a run: with little memory reported available, the pass that no
# longer fits raises the out-of-memory failure, so the program ends with status 3 and the fixed
# message, and the lines written before stay written.
set -euo pipefail
probe=$1
first_order=$2
# Reported as available: leaves room, after the margin, for a pass of order 22 but not of 23.
available=$3
# The program's line end, LF or CRLF (Windows).
case ${4:-LF} in LF) nl=$'\n' ;; CRLF) nl=$'\r\n' ;; *) echo "line end '$4'"; exit 2 ;; esac
work=$(mktemp -d)
pid=
trap '[[ -z $pid ]] || kill -9 "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Only a safety net in case the ceiling is missing: a run that holds more than 1 GiB of memory
# is stopped. Order 23 alone would still fit and be written, which the check of the last line
# below catches. The resident memory of the process, not a limit set on it: under Wine the
# program's memory lies in address space that Wine has set aside before the program starts.
net_kib=$((1024 * 1024))
printf '5%s' "$nl" >"$work/answer"
"$probe" "$available" <"$work/answer" >"$work/out" 2>"$work/err" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  resident_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  if ((${resident_kib:-0} > net_kib)); then
    kill -9 "$pid"
    echo "stopped at $resident_kib KiB resident: the ceiling did not act"
  fi
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=
[[ $status -eq 3 ]] || { echo "exit status $status, expected 3"; cat "$work/err"; exit 1; }
printf '%sAbnormal program termination%s' "$nl" "$nl" >"$work/expected_err"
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
out=''
IFS= read -r -d '' out <"$work/out" || true
[[ $out == *"$nl" ]] || { echo "partial line written"; od -c "$work/out"; exit 1; }
echo "own ceiling ok: ${#lines[@]} line(s), then status 3"
