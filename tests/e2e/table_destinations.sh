#!/usr/bin/env bash
# Where the table goes decides how the program ends. A file takes it: status 0, nothing on
# standard error. /dev/full or a closed standard output lose it: the run still goes to its end,
# then one line names the reason and the status is 1. A pipe whose reader has gone ends the
# program by SIGPIPE, as for any tool, or, with SIGPIPE ignored, like any other lost table.
# Usage: table_destinations.sh PROGRAM [ARGUMENTS...] (a test build at a small first order will
# do: where the table goes does not depend on the order).
source "$(dirname "$0")/lib.sh" || exit 1
program=("$@")
limit_address_space $((1024 * mib))

lost() { printf 'plimbench: the table could not be written to standard output: %s' "$1"; }

# Runs the program on the answer -1 (exactly one line) with standard output sent to $1 and the
# SIGPIPE handling $2 (default or ignore); sets status.
run() {
  local destination=$1 sigpipe=$2
  local command=(env "--$sigpipe-signal=PIPE" "${program[@]}")
  status=0
  case $destination in
    file) "${command[@]}" <"$work/answer" >"$work/out" 2>"$work/err" || status=$? ;;
    full) "${command[@]}" <"$work/answer" >/dev/full 2>"$work/err" || status=$? ;;
    closed) "${command[@]}" <"$work/answer" >&- 2>"$work/err" || status=$? ;;
    gone-reader)
      # The reading end is closed before the program starts, so its first write finds no reader.
      mkfifo "$work/pipe"
      local keep writer
      exec {keep}<>"$work/pipe" {writer}>"$work/pipe" {keep}<&-
      "${command[@]}" <"$work/answer" >&"$writer" 2>"$work/err" || status=$?
      exec {writer}>&-
      rm "$work/pipe"
      ;;
  esac
}

printf -- '-1%s' "$nl" >"$work/answer"
# destination | SIGPIPE | status | standard error (without its line end)
cases=(
  "file|default|0|"
  "full|default|1|$(lost 'No space left on device')"
  "closed|default|1|$(lost 'Bad file descriptor')"
)
# Windows has no SIGPIPE, and what its C runtime reports for a pipe without reader is not what
# Wine makes it report: the cases of such a pipe are Linux's.
if [[ $target_system == linux ]]; then
  cases+=(
    "gone-reader|default|$((128 + 13))|"
    "gone-reader|ignore|1|$(lost 'Broken pipe')"
  )
fi
for entry in "${cases[@]}"; do
  IFS='|' read -r destination sigpipe expected_status expected_err <<<"$entry"
  run "$destination" "$sigpipe"
  [[ -n $expected_err ]] && expected_err+=$nl
  err=''
  IFS= read -r -d '' err <"$work/err" || true
  if [[ $status -ne $expected_status || $err != "$expected_err" ]]; then
    echo "$destination, SIGPIPE $sigpipe: status $status (expected $expected_status), standard error:"
    printf '%s' "$err" | od -c
    failed=1
  fi
done
# The file has the whole table: prompt and head, then the one line, ended.
table_line='^ ?[0-9]+x ?[0-9]+ \| '
[[ $(wc -l <"$work/out") -eq 5 && $(tail -n 1 "$work/out") =~ $table_line ]] \
  || { echo "the file lacks the table:"; od -c "$work/out"; failed=1; }
((failed == 0)) || exit 1
echo "table destinations ok"
