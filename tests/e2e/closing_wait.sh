#!/usr/bin/env bash
# The closing wait takes at most two characters and returns without waiting for a third: after
# "-1" and Enter it ends on exactly one more Enter; after "-1 x", or an Enter typed ahead, it
# ends by itself. Input comes through a FIFO that stays open, as a console would. Input that
# cannot be read is a failed answer, and the wait ends at the failed read.
# Usage: closing_wait.sh PROGRAM [ARGUMENTS...] (a test build at a small first order will do:
# the wait does not depend on the order).
source "$(dirname "$0")/lib.sh" || exit 1
program=("$@")
on_exit 'exec 3>&- 2>/dev/null; kill "${pid:-}" 2>/dev/null'
limit_address_space $((1024 * mib))

start() {
  rm -f "$work/in"
  mkfifo "$work/in"
  "${program[@]}" <"$work/in" >"$work/out" &
  pid=$!
  exec 3>"$work/in"
}

# Waits up to $1 seconds for the program to end; true when it did.
ended_within() {
  local tenths=$(($1 * 10))
  for ((i = 0; i < tenths; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

line_written() { grep -Eq '^ ?[0-9]+x ?[0-9]+ \| ' "$work/out"; }

# Waits up to $1 seconds for the table line; true when it came.
line_within() {
  local tenths=$(($1 * 10))
  for ((i = 0; i < tenths; i++)); do
    line_written && return 0
    sleep 0.1
  done
  return 1
}

# Answer, Enter: the table line appears and the program keeps waiting for one more Enter.
start
printf -- '-1%s' "$nl" >&3
line_within 60 || { echo "no table line after 60 s"; exit 1; }
ended_within 2 && { echo "ended without the closing Enter"; exit 1; }
printf '%s' "$nl" >&3
ended_within 10 || { echo "still waiting after the second Enter"; exit 1; }
wait "$pid" || { echo "exit status $?"; exit 1; }
exec 3>&-

# Answer followed by more text on its line, or an Enter typed while the pass still runs: the
# characters are already there, and the wait is satisfied at once. An Enter of CR LF (Windows)
# counts as one character.
for typed in "-1 x$nl" "-1$nl$nl"; do
  start
  printf -- '%s' "$typed" >&3
  ended_within 60 || { echo "kept waiting although two characters followed the answer ($typed)"; exit 1; }
  wait "$pid" || { echo "exit status $?"; exit 1; }
  line_written || { echo "no table line"; exit 1; }
  exec 3>&-
done
# Standard input that cannot be read at all: a directory, or a descriptor open for writing only
# (as some job runners leave it). The answer is a failed read, so 0, the run goes on, and the
# closing wait ends at the next failed read: a normal end, nothing on standard error.
for redirect in '<"$work"' '0>/dev/null'; do
  status=0
  eval '"${program[@]}" >"$work/out" 2>"$work/err"' "$redirect" || status=$?
  ((status == 0)) || { echo "stdin $redirect: exit status $status, expected 0"; cat "$work/err"; exit 1; }
  [[ ! -s $work/err ]] || { echo "stdin $redirect: standard error not empty:"; cat "$work/err"; exit 1; }
  head -c ${#prompt} "$work/out" | cmp -s - <(printf '%s' "$prompt") \
    || { echo "stdin $redirect: no prompt first"; od -c "$work/out" | head; exit 1; }
  line_written || { echo "stdin $redirect: no table line"; cat "$work/out"; exit 1; }
done
echo "closing wait ok"
