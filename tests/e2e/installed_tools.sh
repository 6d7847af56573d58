#!/usr/bin/env bash
# The tools as installed (renamed, their table reader in ../share/plimbench) compare and draw two
# saved runs: the comparison is the one the source tree's tool prints, the picture a PNG.
set -euo pipefail
bin=$1 # the folder the tools were installed to
e2e=$2 # tests/e2e, with its saved runs and the comparisons expected of them
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=("$e2e/../saved_runs/one_method.txt" "$e2e/../saved_runs/terminal_capture.txt")
"$bin/plimbench-compare" "${runs[@]}" >"$work/table" 2>"$work/err" || { cat "$work/err"; exit 1; }
diff -u "$e2e/compare_runs/two_machines.out" "$work/table" || { echo "installed plimbench-compare"; exit 1; }
"$bin/plimbench-plot" -o "$work/runs.png" "${runs[@]}" 2>"$work/err" || { cat "$work/err"; exit 1; }
[[ $(file --brief "$work/runs.png") == "PNG image data"* ]] || { echo "installed plimbench-plot drew no PNG"; exit 1; }
[[ ! -s $work/err ]] || { cat "$work/err"; exit 1; }
# Usage texts name the tools as installed.
"$bin/plimbench-plot" --help | grep -q '^Usage: plimbench-plot ' || { echo "plimbench-plot --help"; exit 1; }
"$bin/plimbench-compare" --help | grep -q '^Usage: plimbench-compare ' || { echo "plimbench-compare --help"; exit 1; }
echo "installed tools ok"
