#!/usr/bin/env bash
# A negative limit: every run is over it, so the program prints exactly one line and ends.
source "$(dirname "$0")/lib.sh" || exit 1
program=$1
first_order=$2
memo_enabled=$3  # ON or OFF, as configured
plain_enabled=$4
# An order-22 pass maps about 0.23 GB.
limit_address_space $((1024 * mib))

status=0
started=$(now_ms)
printf -- '-1%s' "$nl" | "$program" >"$work/out" 2>"$work/err" || status=$?
took=$(($(now_ms) - started))
[[ $status -eq 0 ]] || { echo "exit status $status, expected 0"; exit 1; }
[[ ! -s $work/err ]] || { echo "unexpected standard error:"; cat "$work/err"; exit 1; }

label=$(printf '%2dx%2d | ' "$first_order" "$first_order")
expected_head="$prompt${table_head%"$nl"}"
actual=''
IFS= read -r -d '' actual <"$work/out" || true
[[ $actual == *"$nl" ]] || { echo "line not ended"; od -c "$work/out" | tail -n 3; exit 1; }
actual=${actual%"$nl"}
head_part=${actual%"$nl"*}
last_line=${actual##*"$nl"}
[[ $head_part == "$expected_head" ]] || { echo "wrong prompt or head:"; od -c "$work/out" | head; exit 1; }
# The times are the one thing that varies: numbers right-aligned in nine places.
time_cell='[ 0-9]{8}[0-9]'
if [[ $memo_enabled == ON ]]; then plim_cell="$time_cell \\| "; else plim_cell=' {10}\| '; fi
if [[ $plain_enabled == ON ]]; then laplace_cell=$time_cell; else laplace_cell=''; fi
pattern="^${plim_cell}${laplace_cell}\$"
[[ ${last_line#"$label"} != "$last_line" && ${last_line#"$label"} =~ $pattern ]] \
  || { echo "wrong line: '$last_line'"; exit 1; }
check_time_cells "$work/out" "$took"
# From order 20 on a pass of the PLIM method takes a second or more (its 2^n minors); the
# Laplace method starts no higher than order 11 in a build with these tests, where the program's
# start may still count for much. Under Wine the run also starts the Wine server and its
# background programs when none is running, which can take as long as the pass on a busy machine
# (8.4 s of a 15.8 s run seen here).
if [[ $memo_enabled == ON && $target_system != windows ]] && ((first_order >= 20)); then
  check_time_cells_cover_run "$work/out" "$took"
fi
echo "one line in $took ms: '$last_line'"
