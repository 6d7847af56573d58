#!/usr/bin/env bash
# A negative limit: every run is over it, so the program prints exactly one line and ends.
set -euo pipefail
program=$1
first_order=$2
memo_enabled=$3  # ON or OFF, as configured
plain_enabled=$4
# The program's line end, LF or CRLF (Windows), in both directions.
case ${5:-LF} in LF) nl=$'\n' ;; CRLF) nl=$'\r\n' ;; *) echo "line end '$5'"; exit 2 ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
printf -- '-1%s' "$nl" | "$program" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || { echo "exit status $status, expected 0"; exit 1; }
[[ ! -s $work/err ]] || { echo "unexpected standard error:"; cat "$work/err"; exit 1; }

label=$(printf '%2dx%2d | ' "$first_order" "$first_order")
expected_head="Zeitgrenze (min) > $nl$nl      |    PLIM   |  Laplace$nl------+-----------+----------"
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
echo "one line: '$last_line'"
