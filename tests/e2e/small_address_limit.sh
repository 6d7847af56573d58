#!/usr/bin/env bash
# A small address-space limit set from outside lets every pass that fits run: the memo tree's
# slabs grow with the pass, so a program from order 10 under 64 MiB writes its lines from order
# 10 on, up to the order the limit holds, then ends with status 3 and the fixed message.
# Usage: small_address_limit.sh PROGRAM_FROM_ORDER_10 LIMIT_BYTES LEAST_LAST_ORDER
source "$(dirname "$0")/lib.sh" || exit 1
program=$1
limit_bytes=$2
# The last line may depend on what the system maps for the program beside its passes, not below
# this order.
least_last=$3

status=0
printf '5\n\n' | prlimit --as="$limit_bytes" "$program" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 3 ]] || { echo "exit status $status, expected 3"; cat "$work/out" "$work/err"; exit 1; }
printf '\nAbnormal program termination\n' >"$work/expected_err"
cmp "$work/err" "$work/expected_err" || { echo "wrong standard error:"; od -c "$work/err"; exit 1; }
mapfile -t lines < <(tail -n +5 "$work/out")
((${#lines[@]} > 0)) || { echo "no line at all"; cat "$work/out"; exit 1; }
order=10
for line in "${lines[@]}"; do
  label=$(printf '%2dx%2d' "$order" "$order")
  [[ ${line%% | *} == "$label" ]] || { echo "line '$line', expected order $order"; cat "$work/out"; exit 1; }
  order=$((order + 1))
done
last=$((order - 1))
((last >= least_last)) || { echo "the lines end at order $last, before $least_last"; cat "$work/out"; exit 1; }
echo "small address limit ok: orders 10 to $last, then status 3"
