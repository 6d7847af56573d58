#!/usr/bin/env bash
# Memory can run out at any allocation of a pass. Fails every allocation of the first two passes
# in turn, each in its own process, and checks that each run ends the same way: status 3, the
# fixed message alone on standard error, and standard output holding exactly the lines
# completed before, with no part of the unfinished one.
source "$(dirname "$0")/lib.sh" || exit 1
program=$1
first_order=$2
# 0 under AddressSanitizer, whose runtime reserves terabytes of address space.
address_limit=$3
((address_limit == 0)) || limit_address_space "$address_limit"
# Thousands of short runs each rewrite the same small files: in memory where there is room.
if shm=$(mktemp -d -p /dev/shm 2>/dev/null); then
  rm -rf "$work"
  work=$shm
fi

second_order=$((first_order + 1))
head=$table_head
# The hook's clock: the first pass takes no time, the second 61 s, over the limit of 1 minute.
first_line=$(printf '%2dx%2d | %9d | ' "$first_order" "$first_order" 0)$nl
second_line=$(printf '%2dx%2d | %9d | ' "$second_order" "$second_order" 61000)$nl
abnormal_end="${nl}Abnormal program termination$nl"

printf -- '-1%s' "$nl" >"$work/answer-1"
printf '1%s' "$nl" >"$work/answer1"

# Runs the program with allocation $1 failing and answer $2; sets status, out and err. Reads
# the files with builtins only: one process per run besides timeout(1), which ends a run that
# hangs instead of ending with status 124.
run() {
  status=0
  timeout 20 "$program" "$first_order" "$1" <"$work/answer$2" >"$work/out" 2>"$work/err" || status=$?
  out='' err=''
  IFS= read -r -d '' out <"$work/out" || true
  IFS= read -r -d '' err <"$work/err" || true
}

# Counting runs: the answer -1 stops after the first pass, 1 after the second.
run 0 -1
[[ $status -eq 0 && $out == "$prompt$head$first_line" ]] || { echo "counting run (-1) failed"; exit 1; }
first_pass=${err%"$nl"}
run 0 1
[[ $status -eq 0 && $out == "$prompt$head$first_line$second_line" ]] || { echo "counting run (1) failed"; exit 1; }
total=${err%"$nl"}
((first_pass > 0 && total > first_pass)) || { echo "allocations: $first_pass, then $total in all"; exit 1; }

failures=0
for ((k = 1; k <= total; k++)); do
  run "$k" 1
  if ((k <= first_pass)); then expected=$prompt; else expected=$prompt$head$first_line; fi
  if [[ $status -ne 3 || $err != "$abnormal_end" || $out != "$expected" ]]; then
    echo "allocation $k: status $status, standard error '$err', standard output '$out'"
    ((++failures > 10)) && { echo "more failures not shown"; exit 1; }
  fi
done
((failures == 0)) || exit 1

# The count is exact: one allocation further nothing fails and the run ends as usual.
run $((total + 1)) 1
[[ $status -eq 0 && -z $err && $out == "$prompt$head$first_line$second_line" ]] \
  || { echo "allocation $((total + 1)) is not past the run: status $status"; exit 1; }

echo "swept $total allocation points: $first_pass in the pass of order $first_order (each ended" \
  "with status 3, the message and the prompt alone), $((total - first_pass)) in the pass of" \
  "order $second_order (each ended with status 3, the message and the first line)"
