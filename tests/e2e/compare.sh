#!/usr/bin/env bash
# plimbench-compare as a program: each kind of input and format on standard output, standard
# input as -, and every refusal and usage error with status 2, a message on standard error that
# names the file, and nothing on standard output. The library's tests check the figures and
# layouts; this checks that the program hands them through.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
fixtures=$2 # tests/, with saved_runs/ and result_files/
runs=$fixtures/saved_runs
files=$fixtures/result_files

# Standard output without the CR a Windows program writes before each LF.
run_tool() {
  status=0
  "$tool" "$@" >"$work/raw" 2>"$work/err" || status=$?
  tr -d '\r' <"$work/raw" >"$work/out"
}

# case | run on standard input | arguments | start of the first line of standard output
cases=(
  "text|-|$files/pool.json $files/platform.json|platform is clearly slower: 1.22x pool's time (95% interval 1.18..1.28), orders 22, 23"
  "base|-|--base platform $files/pool.json $files/platform.json|pool is clearly faster: 0.82x platform's time"
  "csv|-|--format csv $files/pool.json $files/machine_a|machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high,of_runs,clear,"
  "markdown|-|--format=markdown $runs/one_method.txt $files/machine_a|**cannot tell which is faster: 1 run a side at orders 22 to 24; at least 5 runs a side give an interval**"
  "json|-|--format json $files/pool.json $files/platform.json|{"
  "stdin|one_method|$runs/terminal_capture.txt -|cannot tell which is faster: 1 run a side at orders 22, 23; at least 5 runs a side give an interval"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name stdin_run argument_list first <<<"$case"
  read -r -a arguments <<<"$argument_list"
  stdin=/dev/null
  [[ $stdin_run == - ]] || stdin=$runs/$stdin_run.txt
  run_tool "${arguments[@]}" <"$stdin"
  [[ $status -eq 0 && ! -s $work/err ]] || { fail "status $status: $(cat "$work/err")"; continue; }
  [[ $(head -n 1 "$work/out") == "$first"* ]] || fail "first line '$(head -n 1 "$work/out")', expected '$first...'"
done
# Standard input's run is named so, and compared.
name=stdin
grep -q '^base   terminal_capture: 1 run' "$work/out" && grep -q '^   22  PLIM' "$work/out" && grep -q '^other  standard input: 1 run (standard input)$' "$work/out" \
  || fail "$(cat "$work/out")"

# One input alone: its cells with each median's interval, in every format.
for format in text csv markdown json html; do
  name="alone $format"
  run_tool --format "$format" "$files/pool.json"
  # The page warns where gnuplot cannot be found (a Windows program under Wine).
  [[ $status -eq 0 ]] && { [[ ! -s $work/err ]] || [[ $format == html ]] && ! grep -Eqv 'the page lacks .*: gnuplot is not on PATH' "$work/err"; } \
    || { fail "status $status: $(cat "$work/err")"; continue; }
  case $format in
    text) grep -Eq '^ +22  PLIM +[0-9]+ ms +[0-9.]+\.\.[0-9.]+ ' "$work/out" && grep -q '^Machine:' "$work/out" ;;
    csv) head -n 1 "$work/out" | grep -q ',median_low_ms,median_high_ms$' && sed -n 2p "$work/out" | grep -Eq ',[0-9.]+,[0-9.]+$' ;;
    markdown) grep -q '95% interval |' "$work/out" ;;
    json) grep -q '"median_low_ms": [0-9]' "$work/out" ;;
    html) grep -q '<th>95% interval</th>' "$work/out" ;;
  esac || fail "$(head -c 2000 "$work/out")"
done

# arguments                                                 text that standard error must hold
refusals=(
  "--ratio $runs/one_method.txt $runs/one_method.txt          The following argument was not expected: --ratio"
  "--format xml $runs/one_method.txt $runs/one_method.txt     --format: xml not in {text,csv,markdown,json,html,google-benchmark,bencher}"
  "$runs/one_method.txt $runs/misaligned_cell.txt             $runs/misaligned_cell.txt: not a plimbench table: line 6 has a malformed PLIM cell: \"23x23 |     7136 | \""
  "$runs/two_runs.txt $runs/one_method.txt                    $runs/two_runs.txt: not a plimbench table: line 6 is not a table line"
  "$runs/one_method.txt $runs/skipped_order.txt               $runs/skipped_order.txt: not a plimbench table: line 6 skips from order 22"
  "$runs/one_method.txt $runs/method_back.txt                 $runs/method_back.txt: not a plimbench table: line 7 measures Laplace again after it was dropped"
  "$runs/empty.txt $runs/one_method.txt                       $runs/empty.txt: empty: neither a result file nor a saved run"
  "$runs/one_method.txt $runs/missing.txt                     cannot read '$runs/missing.txt'"
  "$runs/one_method.txt $runs                                 $runs/empty.txt: empty: neither a result file nor a saved run"
  "$files/pool.json $files/newer_version.json                 $files/newer_version.json: version 4 is newer than this plimbench reads (version 3)"
  "$files/pool.json $files/bad_order.json                     $files/bad_order.json: runs[0].table[0].order: should be a whole number"
  "--base nobody $files/pool.json $files/platform.json        --base nobody: no input of that name"
)
for refusal in "${refusals[@]}"; do
  read -r -a arguments <<<"${refusal%%  *}"
  want_message=$(sed 's/^[^ ]*\( [^ ]\+\)*  \+//' <<<"$refusal")
  name="refusal ${arguments[*]}"
  run_tool "${arguments[@]}" </dev/null
  [[ $status -eq 2 ]] || fail "exit status $status, expected 2"
  [[ ! -s $work/out ]] || fail "wrote to standard output although it refused: $(head -c 200 "$work/out")"
  tr -d '\r' <"$work/err" | grep -F -- "plimbench-compare: $want_message" >/dev/null || fail "standard error lacks '$want_message': $(cat "$work/err")"
done

name=help
run_tool --help
[[ $status -eq 0 && $(head -n 1 "$work/out") == "Usage: plimbench-compare [--format text|csv|markdown|json|html|google-benchmark|bencher] [-o FILE] [--title TEXT] [--base NAME] BASE [OTHER...]" \
  && $(sed -n 2p "$work/out") == "       plimbench-compare --history [--mixed-machines] [--fail-slower PCT] [--format text|json|html] [-o FILE] RECORDING..." ]] \
  || fail "status $status: $(head -n 2 "$work/out")"
name=version
run_tool --version
[[ $status -eq 0 && $(cat "$work/out") == "plimbench-compare $PLIMBENCH_VERSION" ]] || fail "status $status: $(cat "$work/out")"

# A comparison that cannot be written is a failure of the run, not of its input.
if [[ $target_system != windows ]]; then
  name=full_disk
  status=0
  "$tool" "$runs/one_method.txt" "$runs/terminal_capture.txt" >/dev/full 2>"$work/err" || status=$?
  [[ $status -eq 1 ]] && grep -qF 'the comparison could not be written' "$work/err" || fail "status $status: $(cat "$work/err")"
fi

((failed == 0)) || exit 1
echo "plimbench-compare ok: ${#cases[@]} inputs and formats, ${#refusals[@]} refusals"
