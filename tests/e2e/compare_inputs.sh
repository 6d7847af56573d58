#!/usr/bin/env bash
# plimbench-compare on the inputs people have: a pipe (a process substitution, a FIFO) read like a
# file, a result file with a UTF-8 byte-order mark read as JSON; an empty file, JSON that is no
# result and UTF-16 text each refused with status 2 and a message that says exactly that; and
# result files that no recording can have written refused with the JSON path of the fault.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
fixtures=$2 # tests/, with saved_runs/ and result_files/
runs=$fixtures/saved_runs
files=$fixtures/result_files

run_tool() {
  status=0
  "$tool" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# Read: status 0, nothing on standard error, and the other machine in the comparison.
expect_read() {
  [[ $status -eq 0 && ! -s $work/err ]] || { fail "status $status: $(cat "$work/err")"; return; }
  grep -q "$1" "$work/out" || fail "no '$1' in the comparison: $(head -c 300 "$work/out")"
}

# Refused: status 2, nothing on standard output, and the message on standard error.
expect_refused() {
  [[ $status -eq 2 ]] || fail "status $status, expected 2: $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "wrote to standard output although it refused"
  [[ $(tr -d '\r' <"$work/err") == "plimbench-compare: "*"$1" ]] || fail "standard error lacks '$1': $(cat "$work/err")"
}

# --- Pipes: none under Wine, whose programs cannot open a FIFO of this machine by its path ----
if [[ $target_system == windows ]]; then
  echo "skipped: pipes by path (a process substitution, a FIFO) cannot be opened by a Windows program under Wine"
else
  name=process_substitution
  run_tool "$files/pool.json" <(cat "$files/platform.json")
  expect_read platform
  name=fifo
  mkfifo "$work/fifo"
  cat "$runs/one_method.txt" >"$work/fifo" &
  run_tool "$files/pool.json" "$work/fifo"
  wait
  expect_read fifo
  name=empty_pipe
  run_tool "$files/pool.json" <(true)
  expect_refused ": empty: neither a result file nor a saved run"
fi

# --- Encodings and files that hold no result ----------------------------------------------------
name=utf8_mark
{ printf '\xEF\xBB\xBF'; cat "$files/platform.json"; } >"$work/marked.json"
run_tool "$files/pool.json" "$work/marked.json"
expect_read platform
name=utf8_mark_saved_run
{ printf '\xEF\xBB\xBF'; cat "$runs/one_method.txt"; } >"$work/marked.txt"
run_tool "$files/pool.json" "$work/marked.txt"
expect_read marked

utf16="UTF-16 text: save it as UTF-8 (PowerShell: \`| Out-File -Encoding utf8\`)"
# file | how it is made | message after "FILE: "
cases=(
  "empty.json|: >FILE|empty: neither a result file nor a saved run"
  "blank.txt|printf ' \r\n\n' >FILE|empty: neither a result file nor a saved run"
  "array.json|printf '[{\"format\": \"plimbench-result\"}]\n' >FILE|an array in JSON, not a plimbench result file (a JSON object)"
  "number.json|printf '42\n' >FILE|a number in JSON, not a plimbench result file (a JSON object)"
  "object.json|printf '{\"runs\": []}' >FILE|not a plimbench result file: no \"format\" field"
  "utf16le.txt|{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE \"$runs/one_method.txt\"; } >FILE|$utf16"
  "utf16be.json|{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE \"$files/platform.json\"; } >FILE|$utf16"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file make message <<<"$case"
  name=$file
  eval "${make//FILE/\"\$work/\$file\"}"
  run_tool "$files/pool.json" "$work/$file"
  expect_refused "$work/$file: $message"
done

# --- Result files that no recording can have written -----------------------------------------
# name @ jq filter on pool.json (build first order 22, PLIM only; every run ends at the cap) @ message
shapes=(
  "negative_time@.runs[1].table[1].plim_ms = -5@runs[1].table[1].plim_ms: -5 is below 0 ms in a copy that counts (one whose clock went back failed)"
  "huge_time@.runs[0].table[0].plim_ms = 1234567890123456@runs[0].table[0].plim_ms: 1234567890123456 is no time a run can take (10^12 ms or more)"
  "skipped_order@.runs[2].table[1].order = 24@runs[2].table[1].order: 24 after 22"
  "repeated_order@.runs[2].table[1].order = 22@runs[2].table[1].order: 22 after 22"
  "negative_order@.build = null | .runs[0].table[0].order = -3@runs[0].table[0].order: -3 is no first order (2 to 9999)"
  "largest_order@.runs[0].table[0].order = 2147483647@runs[0].table[0].order: 2147483647 is no first order (2 to 9999)"
  "other_first_order@.build.first_order = 21@runs[0].table[0].order: 22, but the build's first order is 21"
  "no_runs@.runs = []@runs: no runs"
  "no_orders@.runs[1] += {ending: \"normal\", exit_status: 0, table: []}@runs[1].table: no lines, but the run ended \"normal\""
  "method_back@.build.methods += [\"laplace\"] | .runs[1].table[1].laplace_ms = 5@runs[1].table[1].laplace_ms: Laplace measured again after it was left out at order 22"
  "method_not_built@.runs[1].table[0].laplace_ms = 5@runs[1].table[0].laplace_ms: the build has no Laplace method"
  "normal_with_status@.runs[1].ending = \"normal\"@runs[1].exit_status: 3, but the run ended \"normal\" (status 0)"
  "cap_with_status_0@.runs[0].exit_status = 0@runs[0].exit_status: 0, but the run ended \"memory_cap\" (status 3)"
  "failed_without_cause@.runs[0].ending = \"failed\"@runs[0].exit_status: 3 without a signal or a reason, but the run ended \"failed\""
)
for shape in "${shapes[@]}"; do
  IFS='@' read -r name filter message <<<"$shape"
  jq "$filter" "$files/pool.json" >"$work/$name.json"
  run_tool "$files/platform.json" "$work/$name.json"
  expect_refused "$work/$name.json: $message"
done
# The largest time there is, which a double cannot hold.
name=int64_max
sed '0,/"plim_ms": 1000,/s//"plim_ms": 9223372036854775807,/' "$files/pool.json" >"$work/$name.json"
run_tool "$files/platform.json" "$work/$name.json"
expect_refused "$work/$name.json: runs[0].table[0].plim_ms: 9223372036854775807 is no time a run can take (10^12 ms or more)"

((failed == 0)) || exit 1
echo "all inputs read or refused as they should be"
