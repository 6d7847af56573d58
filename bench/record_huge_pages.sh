#!/usr/bin/env bash
# Records the README's comparison: the release build with huge pages as built (the memo tree's
# slabs on huge pages) against the same program with huge pages switched off for it
# (plimbench-record --huge-pages off), in turns (each round starting with the other), as many
# rounds as it takes for every median to be within the precision, with each run's processor,
# system and steal time beside its times. Several passes per run (the answer in minutes), since a
# pass reuses memory that the one before it freed moments earlier. Then compares the two files.
#
#   bench/record_huge_pages.sh [ANSWER [PRECISION [MAX_RUNS [MAX_TIME [OUT]]]]]
#     (default: 1 minute a run, 2%, 20 rounds, 45m; results into docs/comparison)
#
# Builds the preset `release`. A run of one minute reaches order 26, which takes about 3.5 GB;
# one program runs at a time. Run nothing else on the machine meanwhile. Linux only: other
# systems have no switch for one program's huge pages.
set -euo pipefail
cd "$(dirname "$0")/.."

answer=${1:-1}
precision=${2:-2%}
max_runs=${3:-20}
max_time=${4:-45m}
out=${5:-docs/comparison}

# A build that fails stops the recording with the build's own messages.
build() {
  local dir=$1 log
  shift
  log=$(cmake --preset release -B "$dir" "$@" 2>&1) || { echo "$log" >&2; echo "$0: configuring $dir failed" >&2; exit 1; }
  log=$(cmake --build "$dir" --target plimbench plimbench-record plimbench-compare 2>&1) \
    || { echo "$log" >&2; echo "$0: building $dir failed" >&2; exit 1; }
}
build build/release

status=0
build/release/plimbench-record --runs auto --precision "$precision" --max-runs "$max_runs" --max-time "$max_time" \
  --answer "$answer" \
  --program build/release/plimbench --name huge-pages-on --huge-pages on \
  --program build/release/plimbench --name huge-pages-off --huge-pages off \
  -o "$out" || status=$?
# 1: a run failed or the machine was too small for a time; the files say which, and are kept.
((status == 0 || status == 1)) || exit "$status"
build/release/plimbench-compare "$out/huge-pages-off.json" "$out/huge-pages-on.json"
exit "$status"
