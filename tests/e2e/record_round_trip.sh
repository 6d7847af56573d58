#!/usr/bin/env bash
# Every kind of result file that plimbench-record writes, read by its siblings: runs that fail
# with a status or a signal, run over --timeout, end at a memory cap or out of memory (with and
# without a line), write no table, print a negative, a refused or the largest time, print a
# table of another build (another first order, a method the build lacks), are stopped by SIGINT
# or SIGTERM after a run finished, and copies of which one fails. Each file is given to
# plimbench-compare (text, JSON and CSV) and plimbench-plot beside a good recording: each takes it
# (status 0), names every copy that failed with the reason the file holds, and counts none of its
# runs (the machine's counted runs, and each cell's runs, exclude them). A stop before any run
# finished writes no file at all.
# Usage: record_round_trip.sh RECORD COMPARE PLOT FAKE_PROGRAM
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
compare=$2
plot=$3
fake=$4
limit_address_space $((2048 * mib))

# The text with every run of white space made one space: the text report wraps its lines.
flat() { printf '%s' "$1" | tr -s ' \n' '  '; }

# A good recording, the other input of every comparison.
status=0
PLIMBENCH_FAKE="times=5" "$record" --runs 3 --name good --program "$fake" -o "$work/good.json" >"$work/out" \
  2>"$work/err" || status=$?
((status == 0)) || { echo "the good recording: status $status: $(cat "$work/err")"; exit 1; }

# name | PLIMBENCH_FAKE (run k from 0 takes entry k of times and end) | options | stop: signal and
# the program starts to wait for, or - | plimbench-record's status | each run's endings (its copies'
# sorted), or - for no file | runs that count | of those, runs with a time at order 10
cases=(
  'status|end=normal,fail,normal|--runs 3|-|1|normal;failed;normal|2|2'
  'signal|end=normal,abort,segv|--runs 3|-|1|normal;failed;failed|1|1'
  'timeout|end=normal,hang,normal|--runs 3 --timeout 2s|-|1|normal;timed_out;normal|2|2'
  'cap|end=normal,memory,normal|--runs 3 --memory-cap 1G|-|0|normal;memory_cap;normal|3|3'
  'cap_first_line|times=5,none,5;end=normal,memory,normal|--runs 3 --memory-cap 1G|-|0|normal;memory_cap;normal|3|2'
  'out_of_memory|end=normal,memory,normal|--runs 3|-|0|normal;out_of_memory;normal|3|3'
  'out_of_memory_first_line|times=5,none,5;end=normal,memory,normal|--runs 3|-|0|normal;out_of_memory;normal|3|2'
  'no_table|times=5,none,5|--runs 3|-|1|normal;failed;normal|2|2'
  'no_table_failed|times=none;end=fail|--runs 2|-|1|failed;failed|0|0'
  'negative|times=5,-3,5|--runs 3|-|1|normal;failed;normal|2|2'
  'negative_at_cap|times=5,-3,5;end=normal,memory,normal|--runs 3 --memory-cap 1G|-|1|normal;failed;normal|2|2'
  'huge|times=5,1000000000000,5|--runs 3|-|1|normal;failed;normal|2|2'
  'huge_at_cap|times=5,1000000000000,5;end=normal,memory,normal|--runs 3 --memory-cap 1G|-|1|normal;failed;normal|2|2'
  'largest|times=5,999999999999,5|--runs 3|-|0|normal;normal;normal|3|3'
  'other_order|orders=10,11,10|--runs 3|-|1|normal;failed;normal|2|2'
  'other_method|laplace=none,7,none|--runs 3|-|1|normal;failed;normal|2|2'
  'other_order_failed|orders=11;end=fail|--runs 2|-|1|failed;failed|0|0'
  'sigint_after|end=normal,fail,hang|--runs 5|INT:3|130|normal;failed|1|1'
  'sigterm_after|end=normal,fail,hang|--runs 5|TERM:3|143|normal;failed|1|1'
  'sigint_before|end=hang|--runs 3|INT:1|130|-|0|0'
  'sigterm_before|end=hang|--runs 3|TERM:1|143|-|0|0'
  'copies|end=fail;once=ONCE|--runs 2 --copies 2|-|1|failed,normal;normal,normal|1|1'
)
# A signal reaches a background job of a script only under job control.
set -m
for entry in "${cases[@]}"; do
  IFS='|' read -r name settings options stop expected endings counted timed <<<"$entry"
  result=$work/$name.json
  settings="${settings//ONCE/$work/$name.once};state=$work/$name.count;started=$work/$name.started"
  # shellcheck disable=SC2086 # the options are words
  PLIMBENCH_FAKE=$settings "$record" $options --name "$name" --program "$fake" -o "$result" >"$work/out" 2>"$work/err" &
  recorder=$!
  if [[ $stop != - ]]; then
    wait_for_lines "$work/$name.started" "${stop#*:}"
    kill -s "${stop%:*}" "$recorder"
  fi
  status=0
  wait "$recorder" || status=$?
  ((status == expected)) || { fail "plimbench-record: status $status, expected $expected: $(cat "$work/err")"; continue; }
  if [[ $endings == - ]]; then
    [[ ! -e $result ]] || fail "a file was written of no finished run"
    continue
  fi
  [[ -e $result ]] || { fail "no file written: $(cat "$work/err")"; continue; }

  # The file holds each copy's ending as it was, the stop, and a reason for every copy that failed.
  found=$(jq -r '[.runs[] | [.copies[].ending] | sort | join(",")] | join(";")' "$result")
  [[ $found == "$endings" ]] || fail "endings $found, expected $endings"
  [[ $(jq ".interrupted == $([[ $stop == - ]] && echo false || echo true)" "$result") == true ]] ||
    fail "interrupted is $(jq .interrupted "$result")"
  failing='select(.ending == "failed" or .ending == "timed_out")'
  [[ $(jq "all(.runs[].copies[] | $failing; (.failure // \"\") != \"\")" "$result") == true ]] ||
    fail "a copy that failed without a reason"
  # Every copy that failed, as "run N REASON" ("run N, copy C REASON" of copies), and as JSON.
  copies=$(jq '.settings.copies' "$result")
  mapfile -t listed < <(jq -r --argjson copies "$copies" '.runs | to_entries[] | .key as $run | .value.copies |
    to_entries[] | select(.value.ending == "failed" or .value.ending == "timed_out") |
    "run \($run + 1)\(if $copies > 1 then ", copy \(.key + 1)" else "" end) \(.value.failure)"' "$result")
  failed_json=$(jq -c '[.runs | to_entries[] | .key as $run | .value.copies | to_entries[] |
    select(.value.ending == "failed" or .value.ending == "timed_out") | {run: ($run + 1), copy: .key, reason: .value.failure}]' \
    "$result")
  runs=$(jq '.runs | length' "$result")

  # The comparison as text: every failed copy named with its reason, and said not to count.
  status=0
  "$compare" "$result" "$work/good.json" >"$work/compare.txt" 2>"$work/err" || status=$?
  ((status == 0)) || fail "plimbench-compare: status $status: $(cat "$work/err")"
  text=$(flat "$(cat "$work/compare.txt")")
  for copy in "${listed[@]}"; do
    [[ $text == *"$(flat "$copy")"* ]] || fail "plimbench-compare does not name: $copy"
  done
  if ((${#listed[@]} > 0)); then
    [[ $text == *"$((runs - counted)) of $runs runs failed and do"*" count"* ]] ||
      fail "plimbench-compare does not say that $((runs - counted)) of $runs runs do not count"
  elif [[ $text == *"not count"* ]]; then
    fail "plimbench-compare says runs do not count where none failed"
  fi

  # As JSON, with the good recording as the base: the runs, those that count, the failed copies
  # with their reasons, and each cell's runs of the runs that count.
  status=0
  "$compare" --format json "$work/good.json" "$result" >"$work/compare.json" 2>"$work/err" || status=$?
  ((status == 0)) || fail "plimbench-compare --format json: status $status: $(cat "$work/err")"
  machine=".machines[] | select(.recorded_name == \"$name\")"
  [[ $(jq "$machine | .runs == $runs and .counted_runs == $counted" "$work/compare.json") == true ]] ||
    fail "JSON: runs $(jq -c "$machine | [.runs, .counted_runs]" "$work/compare.json"), expected [$runs,$counted]"
  [[ $(jq -c "$machine | .failed_runs" "$work/compare.json") == "$failed_json" ]] ||
    fail "JSON: failed runs $(jq -c "$machine | .failed_runs" "$work/compare.json"), expected $failed_json"
  cell=$(jq -c --arg m "$name" '[.rows[] | select(.machine == $m) | [.order, .method, .runs, .of_runs]]' "$work/compare.json")
  [[ $cell == "[[10,\"PLIM\",$timed,$runs]]" ]] || fail "JSON: cells $cell, expected [[10,\"PLIM\",$timed,$runs]]"

  # As CSV: the cell's runs and the machine's.
  status=0
  "$compare" --format csv "$result" "$work/good.json" >"$work/compare.csv" 2>"$work/err" || status=$?
  ((status == 0)) || fail "plimbench-compare --format csv: status $status: $(cat "$work/err")"
  row=$(grep "^$name,PLIM,10," "$work/compare.csv" | cut -d, -f4,11 || true)
  [[ $row == "$timed,$runs" ]] || fail "CSV: runs and of_runs '$row', expected '$timed,$runs'"

  # The chart: drawn, with a warning that names every copy that failed.
  status=0
  "$plot" -o "$work/$name.png" "$result" "$work/good.json" >"$work/out" 2>"$work/err" || status=$?
  ((status == 0)) || fail "plimbench-plot: status $status: $(cat "$work/err")"
  [[ -s $work/$name.png ]] || fail "plimbench-plot drew nothing"
  said=$(flat "$(cat "$work/err")")
  for copy in "${listed[@]}"; do
    [[ $said == *"$(flat "$copy")"* ]] || fail "plimbench-plot does not name: $copy"
  done
done
set +m
((failed == 0)) || exit 1
echo "every kind of recording read back: ${#cases[@]} cases, compared (text, JSON, CSV) and drawn"
