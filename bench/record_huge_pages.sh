#!/usr/bin/env bash
# Records the README's comparison: the release build with the memo tree's slabs on huge pages
# against the same build without them, in turns (each round starting with the other build), as
# many rounds as it takes for every median to be within the precision, with each run's processor,
# system and steal time beside its times. Several passes per run (the answer in minutes), since a
# pass reuses memory that the one before it freed moments earlier. Then compares the two files.
#
#   bench/record_huge_pages.sh [ANSWER [PRECISION [MAX_RUNS [MAX_TIME]]]]
#     (default: 1 minute a run, 2%, 20 rounds, 45m; results into docs/comparison)
#
# Builds the preset `release` (huge pages, the default) and the same with
# PLIMBENCH_HUGE_PAGES=OFF in build/release-huge-pages-OFF. A run of one minute reaches order 26,
# which takes about 3.5 GB; one program runs at a time. Run nothing else on the machine meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."

answer=${1:-1}
precision=${2:-2%}
max_runs=${3:-20}
max_time=${4:-45m}
out=docs/comparison

# A build that fails stops the recording with the build's own messages.
build() {
  local dir=$1 log
  shift
  log=$(cmake --preset release -B "$dir" "$@" 2>&1) || { echo "$log" >&2; echo "$0: configuring $dir failed" >&2; exit 1; }
  log=$(cmake --build "$dir" --target plimbench plimbench-record plimbench-compare 2>&1) \
    || { echo "$log" >&2; echo "$0: building $dir failed" >&2; exit 1; }
}
build build/release
build build/release-huge-pages-OFF -DPLIMBENCH_HUGE_PAGES=OFF

status=0
build/release/plimbench-record --runs auto --precision "$precision" --max-runs "$max_runs" --max-time "$max_time" \
  --answer "$answer" \
  --program build/release/plimbench --name huge-pages-on \
  --program build/release-huge-pages-OFF/plimbench --name huge-pages-off \
  -o "$out" || status=$?
# 1: a run failed or the machine was too small for a time; the files say which, and are kept.
((status == 0 || status == 1)) || exit "$status"
build/release/plimbench-compare "$out/huge-pages-off.json" "$out/huge-pages-on.json"
exit "$status"
