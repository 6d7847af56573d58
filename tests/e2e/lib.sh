#!/usr/bin/env bash
# Shared set-up of the end-to-end tests, sourced first by each: strict mode, a private work
# folder removed on exit (with room for the test's own clean-up), and checks that several tests
# make of what the program writes.
set -euo pipefail

work=$(mktemp -d)
exit_hooks=()
# Runs `$1` (a command line) on exit, before the work folder goes.
on_exit() { exit_hooks+=("$1"); }
run_exit_hooks() {
  local hook
  for hook in "${exit_hooks[@]}"; do eval "$hook" || true; done
  rm -rf "$work"
}
trap run_exit_hooks EXIT

# For tests of many cases: reports what went wrong with the case named in `name` and lets the
# other cases run; the test ends with `((failed == 0)) || exit 1`.
failed=0
fail() {
  echo "$name: $*"
  failed=1
}

# Caps the address space of this script and of everything it starts, so that a run that grows
# without bound fails its test instead of driving the machine into the out-of-memory killer. An
# emulator that runs the program maps space of its own beside it (the build passes how much in
# PLIMBENCH_EMULATOR_ADDRESS_SPACE).
limit_address_space() { ulimit -v $((($1 + ${PLIMBENCH_EMULATOR_ADDRESS_SPACE:-0}) / 1024)); }

# The system the program is built for (PLIMBENCH_TARGET_SYSTEM, passed by the build; Linux when
# a script is run by hand), and the line end of its text in both directions: a Windows program
# writes CR LF, and an Enter gives CR LF there.
readonly target_system=${PLIMBENCH_TARGET_SYSTEM:-linux}
if [[ $target_system == windows ]]; then readonly nl=$'\r\n'; else readonly nl=$'\n'; fi

readonly mib=$((1024 * 1024))
readonly prompt='Zeitgrenze (min) > '
readonly table_head="$nl$nl      |    PLIM   |  Laplace$nl------+-----------+----------$nl"

# Milliseconds of the wall clock, for bounding the times a run reports.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Sets `cells` to the time cells of table line $1, separated by spaces; false for a line that is
# not a table line.
table_cells() {
  local line=${1%$'\r'}
  [[ $line =~ ^\ ?[0-9]+x\ ?[0-9]+\ \|\ (.*)$ ]] || return 1
  cells=${BASH_REMATCH[1]//|/ }
}

# Every time cell of every table line in file $1 is a number from 0 to $2 milliseconds: no run
# can take longer than the process that ran it, nor a negative time while the clock is not set
# back. Fails the test with the offending line otherwise.
check_time_cells() {
  local file=$1 most=$2 line cells cell
  while IFS= read -r line; do
    table_cells "$line" || continue
    for cell in $cells; do
      [[ $cell =~ ^-?[0-9]+$ ]] || { echo "time cell '$cell' is not a number: '$line'"; exit 1; }
      ((cell >= 0 && cell <= most)) || { echo "time $cell ms outside 0..$most ms: '$line'"; exit 1; }
    done
  done <"$file"
}

# The time cells of file $1 (checked by check_time_cells first) add up to at least half of the $2
# milliseconds that the whole run took. Only for a run whose passes take seconds: then the solves
# are nearly all of it (some 97 % for a pass of order 22 here), and starting the program (or its
# emulator), setting the passes up and releasing them take the rest. Cells and run are both wall
# time, so a busy machine stretches them alike; half leaves room for a slow start all the same,
# while a cell that does not time the solve shows a few milliseconds at most.
check_time_cells_cover_run() {
  local file=$1 took=$2 line cells cell sum=0
  while IFS= read -r line; do
    table_cells "$line" || continue
    for cell in $cells; do sum=$((sum + cell)); done
  done <"$file"
  ((2 * sum >= took)) || { echo "the time cells add up to $sum ms, not half of the run's $took ms"; exit 1; }
}

# Turns a case's list of inputs ("a,<b,c": names in folder $2 of saved runs NAME.txt, result
# files NAME.json or folders NAME, "<" for the saved run read from standard input) into the
# tool's `arguments` ("-" for standard input) and its `stdin`; the names stay in `inputs`.
saved_run_arguments() {
  local list=$1 folder=$2 input
  IFS=, read -r -a inputs <<<"$list"
  arguments=()
  stdin=/dev/null
  for input in "${inputs[@]}"; do
    if [[ $input == "<"* ]]; then
      arguments+=(-)
      stdin=$folder/${input#<}.txt
    elif [[ -e $folder/$input.json ]]; then
      arguments+=("$folder/$input.json")
    elif [[ -d $folder/$input ]]; then
      arguments+=("$folder/$input")
    else
      arguments+=("$folder/$input.txt")
    fi
  done
}

# Waits until file $1 has $2 lines (a program writes a line as it starts), waiting on what the
# program does; the bound of a minute is only a safety net. Tells the case in `name` on failure.
wait_for_lines() {
  local tries=0
  until [[ -f $1 && $(wc -l <"$1") -ge $2 ]]; do
    ((++tries < 6000)) || { echo "$name: no $2 lines in $1 after a minute"; exit 1; }
    sleep 0.01
  done
}
