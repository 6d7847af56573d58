#!/usr/bin/env bash
# The companion programs as installed compare and draw saved runs and result files: the
# comparison names both machines and states the ratio, the picture is a PNG, and each usage text
# names its program as installed.
set -euo pipefail
bin=$1   # the folder the programs were installed to
tests=$2 # tests/, with its saved runs and result files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=("$tests/saved_runs/one_method.txt" "$tests/saved_runs/terminal_capture.txt")
files=("$tests/result_files/pool.json" "$tests/result_files/platform.json")
"$bin/plimbench-compare" "${runs[@]}" >"$work/table" 2>"$work/err" || { cat "$work/err"; exit 1; }
grep -qE '^   22  PLIM +2905 ms +3011 ms +1\.04x +1 run: too few for an interval$' "$work/table" || { echo "installed plimbench-compare:"; cat "$work/table"; exit 1; }
"$bin/plimbench-compare" --format csv "${files[@]}" >"$work/csv" 2>"$work/err" || { cat "$work/err"; exit 1; }
grep -qE '^platform,PLIM,22,5,1500,1480,1520,1\.4925,1\.4653,1\.5200(,|$)' "$work/csv" \
  || { echo "installed plimbench-compare --format csv:"; cat "$work/csv"; exit 1; }
"$bin/plimbench-plot" -o "$work/runs.png" "${runs[@]}" "${files[@]}" 2>"$work/err" || { cat "$work/err"; exit 1; }
[[ $(file --brief "$work/runs.png") == "PNG image data"* ]] || { echo "installed plimbench-plot drew no PNG"; exit 1; }
[[ ! -s $work/err ]] || { cat "$work/err"; exit 1; }
"$bin/plimbench-plot" --help | grep -q '^Usage: plimbench-plot ' || { echo "plimbench-plot --help"; exit 1; }
"$bin/plimbench-compare" --help | grep -q '^Usage: plimbench-compare ' || { echo "plimbench-compare --help"; exit 1; }
echo "installed companions ok"
