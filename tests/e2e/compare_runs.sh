#!/usr/bin/env bash
# tools/compare-runs on saved runs: where it compares, standard output is exactly the expected
# table (orders of all runs, - where a run or a ratio has no value); where it refuses, the exit
# status is 2, the message names the file and says why, and nothing goes to standard output.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
runs=$2     # the saved runs, shared with the plot-table test
expected=$3 # CASE.out: the table each case must print

# case              inputs, < for standard input           status  text that standard error
#                                                                  must hold
cases=(
  "two_machines     one_method,terminal_capture              0"
  "shorter_base     terminal_capture,one_method              0"
  "three_runs       both_methods,plim_off,<order_100         0"
  "not_above_zero   clock_set_back,one_method,small_orders   0"
  "same_run_twice   out_of_memory,out_of_memory              0"
  "one_run          one_method                               2  two runs at least, the first the base"
  "bad_other        one_method,misaligned_cell               2  ${runs}/misaligned_cell.txt: not a plimbench table: line 6 has a malformed PLIM cell: \"23x23 |     7136 | \""
  "bad_base         two_runs,one_method                      2  ${runs}/two_runs.txt: not a plimbench table: line 6 is not a table line"
  "bad_stdin        one_method,<garbage                      2  standard input: not a plimbench table: no table head"
  "empty_base       empty,one_method                         2  ${runs}/empty.txt: not a plimbench table: no table head"
  "head_only        one_method,both_methods,head_only        2  ${runs}/head_only.txt: not a plimbench table: the table has no lines"
  "missing          one_method,missing                       2  cannot read '${runs}/missing.txt'"
)

for case in "${cases[@]}"; do
  read -r name input_list want_status want_message <<<"$case"
  saved_run_arguments "$input_list" "$runs"
  status=0
  "$tool" "${arguments[@]}" <"$stdin" >"$work/out" 2>"$work/err" || status=$?

  [[ $status -eq $want_status ]] || fail "exit status $status, expected $want_status"
  if [[ -n $want_message ]]; then
    grep -qF -- "$want_message" "$work/err" || fail "standard error lacks '$want_message': $(cat "$work/err")"
  else
    [[ ! -s $work/err ]] || fail "unexpected standard error: $(cat "$work/err")"
  fi
  if ((want_status != 0)); then
    [[ ! -s $work/out ]] || fail "wrote to standard output although it refused: $(head -c 200 "$work/out")"
  else
    diff -u "$expected/$name.out" "$work/out" >"$work/diff" || fail "$(printf 'table differs:\n%s' "$(cat "$work/diff")")"
  fi
done

# arguments                       text that standard error must hold
usage_errors=(
  "--ratio ${runs}/one_method.txt   unknown option --ratio"
  "${runs} ${runs}/one_method.txt   cannot read '${runs}'"
)
for usage_error in "${usage_errors[@]}"; do
  read -r -a arguments <<<"${usage_error%%  *}"
  want_message=$(sed 's/^.*  \+//' <<<"$usage_error")
  name="usage ${arguments[*]}"
  status=0
  "$tool" "${arguments[@]}" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [[ $status -eq 2 && ! -s $work/out ]] && grep -qF -- "$want_message" "$work/err" \
    || fail "status $status: $(cat "$work/err")"
done

# A table that cannot be written is a failure of the run, not of its input.
name=full_disk
status=0
"$tool" "$runs/one_method.txt" "$runs/terminal_capture.txt" >/dev/full 2>"$work/err" || status=$?
[[ $status -eq 1 ]] && grep -qF 'the table could not be written' "$work/err" || fail "status $status: $(cat "$work/err")"

((failed == 0)) || exit 1
echo "compare-runs ok: ${#cases[@]} cases of saved runs, ${#usage_errors[@]} usage errors"
