#!/usr/bin/env bash
# Records the program's own choice of huge pages against both settings forced, in plimbench-record's
# own terms: the release program as built (its choice, pass by pass), the same program with huge
# pages forced on in every pass (bench/plimbench_huge_pages_on) and with them switched off for it
# (plimbench-record --huge-pages off), in turns, as many rounds as it takes for every median to be
# within the precision, with each run's processor, system and steal time beside its times. Each
# run is orders 22 and 23: the answer of 1 minute would go on to order 24, which the memory cap
# ends (its times up to there count). Then compares the three files.
#
#   bench/record_huge_pages.sh [PRECISION [MAX_RUNS [MAX_TIME [OUT]]]]
#     (default: 2%, 10 rounds, 8m; results into docs/comparison)
#
# Builds the preset `release-bench`. Order 23 takes about 0.45 GB; one program runs at a time. Run
# nothing else on the machine meanwhile. Linux only: other systems have no switch for one
# program's huge pages.
set -euo pipefail
cd "$(dirname "$0")/.."

precision=${1:-2%}
max_runs=${2:-10}
max_time=${3:-8m}
out=${4:-docs/comparison}

log=$(cmake --preset release-bench 2>&1) || { echo "$log" >&2; echo "$0: configuring failed" >&2; exit 1; }
log=$(cmake --build build/release --target plimbench plimbench_huge_pages_on plimbench-record plimbench-compare 2>&1) \
  || { echo "$log" >&2; echo "$0: building failed" >&2; exit 1; }

status=0
build/release/plimbench-record --runs auto --precision "$precision" --max-runs "$max_runs" --max-time "$max_time" \
  --answer 1 --memory-cap 700M \
  --program build/release/plimbench --name pages-chosen --huge-pages on \
  --program build/release/bench/plimbench_huge_pages_on --name pages-forced-on --huge-pages on \
  --program build/release/plimbench --name pages-forced-off --huge-pages off \
  -o "$out" || status=$?
# 1: a run failed or the machine was too small for a time; the files say which, and are kept.
((status == 0 || status == 1)) || exit "$status"
build/release/plimbench-compare "$out/pages-chosen.json" "$out/pages-forced-on.json" "$out/pages-forced-off.json"
exit "$status"
