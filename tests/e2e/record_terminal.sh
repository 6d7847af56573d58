#!/usr/bin/env bash
# plimbench-record at a terminal (script(1) gives it one): its progress line is written over in
# place, without the program's name in front (that is for a pipe or a file), and names only
# orders that the run under way has reached: its first order, then each order it finished, so
# that a run ending at order N never shows N + 1. The real program from order 10 with answer 0,
# whose runs end at whichever order first crosses a second boundary.
# Usage: record_terminal.sh RECORD PROGRAM_OF_ORDER_10
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
program=$2
command -v script >/dev/null || { echo "script not found: install util-linux"; exit 1; }

status=0
script -q -e -c "$(printf '%q ' "$record" --runs 2 --answer 0 --program "$program" -o "$work/two.json")" /dev/null \
  </dev/null >"$work/screen" 2>&1 || status=$?
((status == 0)) || { echo "status $status"; cat "$work/screen"; exit 1; }
grep -q 'plimbench-record: round' "$work/screen" && { echo "the program's name before the progress line at a terminal:"; cat "$work/screen"; exit 1; }

# Each state of the line, in the order shown.
mapfile -t shown < <(tr '\r' '\n' <"$work/screen" | grep -oE '^round [0-9]+ of 2: order [0-9]+( done)?')
((${#shown[@]} > 2)) || { echo "too few progress lines:"; cat -A "$work/screen"; exit 1; }
last_round=0 last_state=''
for state in "${shown[@]}"; do
  name=$state
  read -r _ round _ _ _ order done <<<"${state//:/}"
  reached=$(jq ".runs[$((round - 1))].copies[0].table[-1].order" "$work/two.json")
  ((order <= reached)) || fail "run $round ended at order $reached"
  [[ -n $done || $order == 10 ]] || fail "an order other than the first named before it finished"
  last_round=$round last_state=$state
done
name='the last state'
[[ $last_state == "round 2 of 2: order $(jq '.runs[1].copies[0].table[-1].order' "$work/two.json") done" ]] \
  || fail "not the order the last run ended at, done"
((failed == 0)) || { cat -A "$work/screen"; exit 1; }
echo "record at a terminal ok: ${#shown[@]} states of the progress line, each an order reached; last '$last_state'"
