#!/usr/bin/env bash
# While the program waits for its answer, its address-space limit is already lowered to what the
# machine can give, a lower limit set from outside is kept, and nothing else shows: the prompt
# alone on standard output, nothing on standard error. The hard limit is never touched.
# Runs without an address-space cap of its own: the case without a limit from outside is the
# point, and each program is stopped at its prompt, before it needs memory.
source "$(dirname "$0")/lib.sh" || exit 1
program=$1
pid=
on_exit 'exec 3>&- 4<&- 2>/dev/null; [[ -z $pid ]] || kill "$pid" 2>/dev/null'

mem_total=$(($(awk '/^MemTotal:/ { print $2 }' /proc/meminfo) * 1024))
# What this shell hands down when nothing is set: "unlimited" or a number of bytes.
read -r inherited_soft inherited_hard < <(awk '/^Max address space/ { print $4, $5 }' /proc/self/limits)

# Starts the program with the given command prefix, waits for its prompt, and sets `soft` and
# `hard` to the address-space limits it then runs under. Its standard output is a pipe that this
# script reads: the read of the prompt returns when the program has written it and waits for its
# answer, however slowly it starts. The time bound is only a safety net for a program that never
# prompts.
limits_at_prompt() {
  rm -f "$work/in" "$work/out"
  mkfifo "$work/in" "$work/out"
  "$@" "$program" <"$work/in" >"$work/out" 2>"$work/err" &
  pid=$!
  exec 3>"$work/in" 4<"$work/out"
  local shown=
  IFS= read -r -N "${#prompt}" -t 50 -u 4 shown || true
  [[ $shown == "$prompt" ]] || { echo "no prompt alone: '$shown'"; exit 1; }
  [[ ! -s $work/err ]] || { echo "standard error: $(cat "$work/err")"; exit 1; }
  read -r soft hard < <(awk '/^Max address space/ { print $4, $5 }' "/proc/$pid/limits")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  exec 3>&-
  # Whatever the program wrote after its prompt, before it was stopped, is still in the pipe.
  local rest
  rest=$(cat <&4)
  exec 4<&-
  [[ -z $rest ]] || { echo "more than the prompt: '$shown$rest'"; exit 1; }
}

# A limit the program set itself: a number below the physical memory, and no higher than what
# it was given.
expect_lowered() {
  local name=$1 given=$2
  [[ $soft =~ ^[0-9]+$ ]] && ((soft > 0 && soft < mem_total)) \
    || { echo "$name: soft limit '$soft', expected one below MemTotal $mem_total"; exit 1; }
  [[ $given == unlimited ]] || ((soft <= given)) || { echo "$name: soft limit $soft raised above $given"; exit 1; }
}

limits_at_prompt env
expect_lowered "no limit from outside" "$inherited_soft"
[[ $hard == "$inherited_hard" ]] || { echo "hard limit '$hard' changed from '$inherited_hard'"; exit 1; }
echo "no limit from outside: soft $soft, hard $hard"

higher=$((mem_total * 2))
limits_at_prompt prlimit --as="$higher:unlimited"
expect_lowered "a higher limit from outside" "$higher"
[[ $hard == unlimited ]] || { echo "hard limit '$hard' changed from unlimited"; exit 1; }
echo "a higher limit from outside: soft $soft, hard $hard"

lower=268435456
limits_at_prompt prlimit --as="$lower:$((2 * lower))"
[[ $soft == "$lower" && $hard == "$((2 * lower))" ]] \
  || { echo "a lower limit from outside: limits '$soft:$hard', expected $lower:$((2 * lower))"; exit 1; }
echo "a lower limit from outside: soft $soft, hard $hard"
