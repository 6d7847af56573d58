#!/usr/bin/env bash
# tools/plot-table on saved runs: where it draws, the PNG is written and gnuplot is handed exactly
# the expected points, one series per measured method; where it refuses, the exit status is 2,
# the message says why, and neither gnuplot nor the output file is touched.
set -euo pipefail
tool=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A gnuplot in front of the real one keeps a copy of the script the tool hands over.
real_gnuplot=$(command -v gnuplot) || { echo "gnuplot is not installed"; exit 1; }
mkdir "$work/bin"
cat >"$work/bin/gnuplot" <<EOF
#!/bin/sh
cp "\$1" "$work/handed.gp"
exec "$real_gnuplot" "\$@"
EOF
chmod +x "$work/bin/gnuplot"
export PATH="$work/bin:$PATH"

# The points of the script's data blocks, one "METHOD ORDER MS" line each, block by block.
points_handed() {
  awk '/^\$[A-Za-z]+ << EOD$/ { block = substr($1, 2); next }
       /^EOD$/ { block = ""; next }
       block != "" { print block, $1, $2 }' "$work/handed.gp"
}
# The data blocks that the plot command draws, in its order, one a line.
series_drawn() {
  awk '/^plot / { drawing = 1 } drawing { print } drawing && !/\\$/ { drawing = 0 }' "$work/handed.gp" \
    | grep -o '\$[A-Za-z]* using' | sed 's/^\$//; s/ using$//'
}

# fixture           input  status  text that standard error must hold (nothing when empty)
cases=(
  "one_method         file   0"
  "both_methods       stdin  0"
  "plim_off           file   0"
  "order_100          stdin  0"
  "terminal_capture   file   0"
  "out_of_memory      file   0"
  "clock_set_back     file   0  warning: PLIM at order 23 took -3592864 ms, which a log scale cannot show"
  "all_zero           file   2  no time above 0 ms to draw on a log scale"
  "garbage            file   2  not a plimbench table: no table head"
  "head_only          stdin  2  not a plimbench table: the table has no lines"
  "misaligned_cell    file   2  not a plimbench table: line 6 has a malformed PLIM cell: \"23x23 |     7136 | \""
  "two_runs           file   2  not a plimbench table: line 6 is not a table line: \"Zeitgrenze (min) > \""
)

failed=0
fail() {
  echo "$name: $*"
  failed=1
}

for case in "${cases[@]}"; do
  read -r name how want_status want_message <<<"$case"
  run_dir=$work/run_$name
  mkdir "$run_dir"
  rm -f "$work/handed.gp"
  status=0
  if [[ $how == stdin ]]; then
    picture=$run_dir/plimbench.png # the default, in the current directory
    (cd "$run_dir" && "$tool" <"$fixtures/$name.txt") >"$run_dir/out" 2>"$run_dir/err" || status=$?
  else
    picture=$run_dir/drawn.png
    "$tool" -o "$picture" "$fixtures/$name.txt" >"$run_dir/out" 2>"$run_dir/err" || status=$?
  fi

  [[ $status -eq $want_status ]] || fail "exit status $status, expected $want_status"
  [[ ! -s $run_dir/out ]] || fail "wrote to standard output: $(head -c 200 "$run_dir/out")"
  if [[ -n $want_message ]]; then
    grep -qF -- "$want_message" "$run_dir/err" || fail "standard error lacks '$want_message': $(cat "$run_dir/err")"
  else
    [[ ! -s $run_dir/err ]] || fail "unexpected standard error: $(cat "$run_dir/err")"
  fi

  if ((want_status != 0)); then
    [[ ! -e $picture ]] || fail "wrote $picture although it refused the input"
    [[ ! -e $work/handed.gp ]] || fail "ran gnuplot although it refused the input"
    continue
  fi
  [[ $(file --brief "$picture" 2>&1) == "PNG image data, 800 x 500,"* ]] \
    || fail "no PNG picture: $(file --brief "$picture" 2>&1)"
  [[ -f $work/handed.gp ]] || { fail "gnuplot was not run"; continue; }
  expected_points=$(cat "$fixtures/$name.series")
  [[ $(points_handed) == "$expected_points" ]] \
    || fail "$(printf 'points handed to gnuplot:\n%s\nexpected:\n%s' "$(points_handed)" "$expected_points")"
  expected_series=$(cut -d' ' -f1 "$fixtures/$name.series" | uniq)
  [[ $(series_drawn) == "$expected_series" ]] \
    || fail "$(printf 'series drawn:\n%s\nexpected:\n%s' "$(series_drawn)" "$expected_series")"
done

# Usage errors are refused like bad input; a path gnuplot's picture cannot be moved to is a
# failure of the run.
status=0
"$tool" -o "$work/x.png" "$fixtures/one_method.txt" "$fixtures/both_methods.txt" 2>"$work/err" || status=$?
[[ $status -eq 2 ]] && grep -q 'one input file at most' "$work/err" || { name=usage; fail "two inputs: status $status"; }
status=0
"$tool" -o "$work/x.png" "$work/missing.txt" 2>"$work/err" || status=$?
[[ $status -eq 2 ]] && grep -q "cannot read '$work/missing.txt'" "$work/err" || { name=usage; fail "missing input: status $status"; }
status=0
"$tool" -o "$work/no/such/folder/x.png" "$fixtures/one_method.txt" 2>"$work/err" || status=$?
[[ $status -eq 1 ]] && grep -q "cannot write '$work/no/such/folder/x.png'" "$work/err" \
  || { name=output; fail "unwritable output: status $status, $(cat "$work/err")"; }

((failed == 0)) || exit 1
echo "plot-table ok: ${#cases[@]} saved runs"
