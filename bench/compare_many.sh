#!/usr/bin/env bash
# Measures plimbench-compare at scale: made-up result files of machines with known speeds (200
# by default, 10 runs and 7 orders each), compared in every format, each format's wall time and
# peak memory as the system counts them (wall time depends on what else the machine runs; the
# CPU time, user and system, less so). A measurement, not a test.
#
#   bench/compare_many.sh [MACHINES [RUNS ORDERS]]      (default: 200 machines, 10 runs, 7 orders)
#
# Uses the programs of the build in build/test-release (plimbench-compare and the tests' maker
# of made-up results, plimbench_made_up_machines); builds them first.
set -euo pipefail
cd "$(dirname "$0")/.."
machines=${1:-200}
runs=${2:-10}
orders=${3:-7}
[[ $machines =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ && $orders =~ ^[1-9]$ ]] \
  || { echo "usage: $0 [MACHINES [RUNS ORDERS]]  (ORDERS from 1 to 9)" >&2; exit 2; }
log=$(cmake --build --preset test-release --target plimbench-compare plimbench_made_up_machines 2>&1) \
  || { echo "$log" >&2; echo "$0: the build failed" >&2; exit 1; }
compare=build/test-release/plimbench-compare
made_up=build/test-release/tests/plimbench_made_up_machines
[[ -x /usr/bin/time ]] || { echo "$0: needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$made_up" "$work" "$machines" "$runs" "$orders"
echo "$machines machines of $runs runs and $orders orders; $(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-9s %8s %8s %10s %12s\n' format "wall s" "CPU s" "peak MB" "output KB"
for format in text csv markdown json html; do
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$compare" --format "$format" -o "$work/out" "$work"/m*.json 2>"$work/err" \
    || { cat "$work/err" >&2; exit 1; }
  read -r seconds user system kilobytes <"$work/time"
  printf '%-9s %8s %8.2f %10.1f %12d\n' "$format" "$seconds" "$(echo "$user + $system" | bc -l)" "$(echo "$kilobytes / 1024" | bc -l)" \
    $(($(wc -c <"$work/out") / 1024))
done
