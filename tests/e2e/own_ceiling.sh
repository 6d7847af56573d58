#!/usr/bin/env bash
# The program's own ceiling ends a run: with little memory reported available, the pass that no
# longer fits raises the out-of-memory failure, so the program ends with status 3 and the fixed
# message, and the lines written before stay written.
# Usage: own_ceiling.sh PROBE FIRST_ORDER AVAILABLE_BYTES LAST_ORDER_THAT_FITS
source "$(dirname "$0")/lib.sh" || exit 1
probe=$1
first_order=$2
# Reported as available: leaves room, after the margin, for the passes up to the last order
# that fits and not for the one after it.
available=$3
last_fitting=$4
# Only a safety net in case the ceiling is missing: under it alone the order after the last
# that fits would still fit and be written, which the check of the last line below catches.
limit_address_space $((1024 * mib))
# The same net for a program under Wine, which takes the program's memory from address space it
# set aside before the program started: the run is stopped once it holds 1 GiB.
net_kib=$((1024 * 1024))
on_exit '[[ -z ${pid:-} ]] || kill -9 "$pid" 2>/dev/null'

status=0
started=$(now_ms)
printf '5%s' "$nl" >"$work/answer"
"$probe" "$first_order" "$available" <"$work/answer" >"$work/out" 2>"$work/err" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  resident_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  if ((${resident_kib:-0} > net_kib)); then
    kill -9 "$pid"
    echo "stopped at $resident_kib KiB resident: the ceiling did not act"
  fi
  sleep 0.1
done
wait "$pid" || status=$?
pid=
took=$(($(now_ms) - started))
[[ $status -eq 3 ]] || { echo "exit status $status, expected 3"; cat "$work/err"; exit 1; }
printf '%sAbnormal program termination%s' "$nl" "$nl" >"$work/expected_err"
cmp "$work/err" "$work/expected_err" || { echo "wrong standard error:"; od -c "$work/err"; exit 1; }

# Prompt and head, then one finished line per order that fits; the label of the order that does
# not fit was still buffered and is lost.
expected_labels=()
for ((order = first_order; order <= last_fitting; order++)); do expected_labels+=("$(printf '%2dx%2d' "$order" "$order")"); done
mapfile -t lines < <(tail -n +5 "$work/out")
labels=()
for line in "${lines[@]}"; do labels+=("${line%% | *}"); done
[[ "${labels[*]}" == "${expected_labels[*]}" ]] \
  || { echo "lines for '${labels[*]}', expected '${expected_labels[*]}'"; cat "$work/out"; exit 1; }
out=''
IFS= read -r -d '' out <"$work/out" || true
[[ $out == *"$nl" ]] || { echo "partial line written"; od -c "$work/out"; exit 1; }
check_time_cells "$work/out" "$took"
echo "own ceiling ok: ${#lines[@]} line(s), then status 3"
