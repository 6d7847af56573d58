#!/usr/bin/env bash
# plimbench-record against the program built at first order 10: its arguments, the program it
# refuses, a recording of three runs checked in the result file (runs, tables, console output,
# build facts, machine, settings), the program beside it by default, and, where the memory cap
# acts, a run that the cap ends with status 3.
# Usage: record.sh RECORD PROGRAM_OF_ORDER_10 VERSION CAP_ACTS(1|0|no-start) [RECORD_BINARY]
#   RECORD runs plimbench-record on this machine (the program or a script that hands it to the
#   emulator); RECORD_BINARY, where given, is the program itself, to copy beside a program.
#   no-start: under QEMU's user mode, which hands the program that plimbench-record starts to
#   this machine's kernel, where no binfmt_misc entry runs an arm64 program: the run cannot
#   start, and the test checks that the result says so and still holds the program's facts.
source "$(dirname "$0")/lib.sh" || exit 1
record=$1
program=$2
version=$3
cap_acts=$4
record_binary=${5:-}
limit_address_space $((1024 * mib))

# --- Arguments: help, version, and every wrong one ending with status 2 and a message ---------
status=0
"$record" --help >"$work/out" 2>"$work/err" || status=$?
# The usage (its lines up to the first empty one) holds --html as well.
((status == 0)) && grep -q '^Usage: plimbench-record \[--runs N|auto\]' "$work/out" \
  && sed '/^$/q' "$work/out" | grep -qF -- '[--html]' \
  || { echo "--help: status $status"; cat "$work/out" "$work/err"; exit 1; }
status=0
"$record" --version >"$work/out" 2>&1 || status=$?
((status == 0)) && [[ $(tr -d '\r' <"$work/out") == "plimbench-record $version" ]] \
  || { echo "--version: status $status"; cat "$work/out"; exit 1; }

# arguments | what the message says
cases=(
  "--runs 0|--runs"
  "--runs many|--runs"
  "--answer soon|--answer"
  "--memory-cap 12X|is no memory size"
  "--memory-cap 0|is no memory size"
  "--memory-cap 0G|is no memory size"
  "--memory-cap -1G|is no memory size"
  "--memory-cap 1.5G|is no memory size"
  "--memory-cap G|is no memory size"
  "--memory-cap 16777216T|is no memory size"
  "--memory-cap 99999999999999999999|is no memory size"
  "--colour|--colour"
  "extra|extra"
  "--program $work/not-a-program|not-a-program: cannot be read"
)
printf 'Zeitgrenze (min) > \n' >"$work/saved-run.txt"
cases+=("--program $work/saved-run.txt|saved-run.txt: it carries no build facts")
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments says <<<"$entry"
  name="arguments '$arguments'"
  status=0
  # shellcheck disable=SC2086  # the arguments are words on purpose
  (cd "$work" && "$record" $arguments -o "$work/refused.json") >"$work/out" 2>"$work/err" || status=$?
  ((status == 2)) || fail "status $status, expected 2"
  grep -qF -- "$says" "$work/err" || fail "no message with '$says': $(cat "$work/err")"
  [[ ! -e $work/refused.json ]] || fail "a result file was written"
  rm -f "$work/refused.json"
done
# An empty name, which a list of words cannot hold.
name="--name ''"
status=0
"$record" --name "" --program "$program" -o "$work/refused.json" >"$work/out" 2>"$work/err" || status=$?
((status == 2)) && grep -qF -- '--name: the name is empty' "$work/err" || fail "status $status: $(cat "$work/err")"
[[ ! -e $work/refused.json ]] || fail "a result file was written"
((failed == 0)) || exit 1

if [[ $cap_acts == no-start ]]; then
  status=0
  "$record" --runs 1 --answer -1 --program "$program" -o "$work/one.json" >"$work/out" 2>"$work/err" || status=$?
  # A run that could not start is a failed run: status 1, after the file is written.
  ((status == 1)) || { echo "no-start: status $status"; cat "$work/err"; exit 1; }
  [[ $(jq '.runs[0].copies[0].ending == "failed" and .build.first_order == 10 and (.build.target | length) > 0' "$work/one.json") == true ]] \
    && grep -q 'run 1 failed: could not be started: cannot run ' "$work/err" \
    || { echo "no-start: the result does not say why:"; cat "$work/err"; jq -c '.build, .warnings' "$work/one.json"; exit 1; }
  echo "plimbench-record ok: ${#cases[@]} wrong arguments refused; a run cannot start here: $(grep -o 'cannot run .*' "$work/err")"
  exit 0
fi

# --- Three runs of the program at order 10 -----------------------------------------------------
status=0
"$record" --runs 3 --answer 0 --name "test box" --program "$program" -o "$work/three.json" \
  >"$work/out" 2>"$work/err" || status=$?
((status == 0)) || { echo "three runs: status $status"; cat "$work/err"; exit 1; }
grep -q ' 10  PLIM ' "$work/out" || { echo "no summary line of order 10:"; cat "$work/out"; exit 1; }
grep -q '3 runs written to' "$work/err" || { echo "no closing line:"; cat "$work/err"; exit 1; }
# Not at a terminal: no progress.
! grep -q 'run 1 of 3' "$work/err" || { echo "progress shown without a terminal"; exit 1; }

# The program of the test is built with the default settings: its tree's slabs on huge pages,
# except on Windows, which takes no such advice.
if [[ $target_system == windows ]]; then huge_pages=false; else huge_pages=true; fi

# Each check: a jq expression over the file that must give true, and what it means.
checks=(
  '.format == "plimbench-result" and .version == 3|format and version'
  '.settings == {"answer": 0, "memory_cap_bytes": null, "runs": 3, "timeout_ms": null, "copies": 1, "runs_rule": null, "huge_pages": null}|settings'
  '(.runs | length) == 3|three runs'
  'all(.runs[]; (.copies | length) == 1)|one copy a run'
  'all(.runs[].copies[]; .exit_status == 0 and .ending == "normal")|every run ended normally'
  'all(.runs[].copies[]; (.table | length) >= 1 and .table[0].order == 10)|every table starts at order 10'
  'all(.runs[].copies[].table[]; (.plim_ms | type) == "number" and .plim_ms >= 0 and .laplace_ms == null)|PLIM times only'
  'all(.runs[].copies[]; .console | startswith("Zeitgrenze (min) > ") and contains("10x10 | "))|console output kept'
  'all(.runs[].copies[]; .console | contains("Abnormal") | not)|standard error kept apart'
  '.build.first_order == 10 and .build.methods == ["plim"] and .build.version == $version|build facts of the program'
  '.build.allocator == "pool" or .build.allocator == "platform"|allocator'
  '(.build.compiler | length) > 0 and (.build.target | length) > 0 and .build.huge_pages == $huge_pages|compiler, target, huge pages'
  '.machine.name == "test box" and .machine.logical_cpus >= 1 and .machine.memory_bytes > 0|machine'
  '(.machine.architecture | length) > 0 and .machine.page_size >= 4096|architecture and page size'
  '(.warnings | type) == "array"|warnings'
)
for entry in "${checks[@]}"; do
  expression=${entry%|*}
  name=${entry##*|}
  [[ $(jq --arg version "$version" --argjson huge_pages "$huge_pages" "$expression" "$work/three.json") == true ]] || fail "not so: $expression"
done
((failed == 0)) || { jq 'del(.runs[].copies[].console)' "$work/three.json"; exit 1; }

# --- Memory sizes as they are written: units of 1024 in either case, with or without B or iB ----
for entry in 512MiB=536870912 2g=2147483648 2GB=2147483648 1T=1099511627776; do
  name="--memory-cap ${entry%=*}"
  status=0
  "$record" --runs 1 --answer -1 --memory-cap "${entry%=*}" --program "$program" -o "$work/size.json" \
    >"$work/out" 2>"$work/err" || status=$?
  ((status == 0)) || { fail "status $status: $(cat "$work/err")"; continue; }
  [[ $(jq '.settings.memory_cap_bytes' "$work/size.json") == "${entry#*=}" ]] \
    || fail "memory_cap_bytes $(jq '.settings.memory_cap_bytes' "$work/size.json"), expected ${entry#*=}"
done
((failed == 0)) || exit 1

# --- The program beside plimbench-record, and the default file name ----------------------------
if [[ -n $record_binary ]]; then
  mkdir "$work/bin" "$work/here"
  cp "$record_binary" "$work/bin/"
  cp "$program" "$work/bin/"
  status=0
  (cd "$work/here" && "$work/bin/$(basename "$record_binary")" --runs 1 --answer -1 --name 'beside/box' --html) \
    >"$work/out" 2>"$work/err" || status=$?
  ((status == 0)) || { echo "beside: status $status"; cat "$work/err"; exit 1; }
  file=("$work/here"/beside_box-*.json)
  [[ ${#file[@]} -eq 1 && -f ${file[0]} && $(basename "${file[0]}") =~ ^beside_box-[0-9]{4}-[0-9]{2}-[0-9]{2}\.json$ ]] \
    || { echo "default file name: ${file[*]}"; exit 1; }
  [[ $(jq '.build.first_order == 10 and (.runs | length) == 1' "${file[0]}") == true ]] \
    || { echo "the program beside was not the one run"; exit 1; }
  # --html: the result's page beside it, of the same name.
  page=${file[0]%.json}.html
  [[ -f $page && $(head -n 1 "$page") == '<!DOCTYPE html>' ]] && grep -qF '<h1>plimbench: beside/box</h1>' "$page" \
    && grep -qF "page written to ${page##*/}" "$work/err" || { echo "no page beside the result: $(cat "$work/err")"; exit 1; }
fi

# --- A run that the memory cap ends --------------------------------------------------------------
if [[ $cap_acts == 1 ]]; then
  # 96 MiB leave the program some passes of the memo tree, not those from order 21 on, whose
  # slabs map some 164 MiB. With a limit of 1 minute only memory ends it.
  status=0
  "$record" --runs 1 --answer 1 --memory-cap 96M --program "$program" -o "$work/cap.json" \
    >"$work/out" 2>"$work/err" || status=$?
  ((status == 0)) || { echo "capped run: status $status"; cat "$work/err"; exit 1; }
  checks=(
    '.settings.memory_cap_bytes == 100663296|the cap in the settings'
    '.runs[0].copies[0].exit_status == 3 and .runs[0].copies[0].ending == "memory_cap"|ended at the cap with status 3'
    '(.runs[0].copies[0].table | length) >= 1 and .runs[0].copies[0].table[-1].order < 22|some lines, then the end'
    '.runs[0].copies[0].console | contains("Abnormal") | not|standard error kept apart'
    'all(.warnings[]; contains("failed") | not)|no warning of a failed run'
  )
  for entry in "${checks[@]}"; do
    expression=${entry%|*}
    name=${entry##*|}
    [[ $(jq "$expression" "$work/cap.json") == true ]] || fail "not so: $expression"
  done
  ((failed == 0)) || { jq 'del(.runs[].copies[].console)' "$work/cap.json"; exit 1; }
fi
echo "plimbench-record ok: ${#cases[@]} wrong arguments refused, three runs and their facts checked"
