#!/usr/bin/env bash
# The build-time settings reach the program: a first order of 10 gives a first line for order
# 10, and a first order that is not a whole number of at least 2 is a configure error. Further
# arguments go to each configuration, such as the compiler of the build under test.
set -euo pipefail
source_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIMBENCH_BUILD_TESTS=OFF -DPLIMBENCH_BUILD_BENCHMARKS=OFF "$@")

cmake -S "$source_dir" -B "$work/ten" "${common[@]}" -DPLIMBENCH_FIRST_ORDER=10 >"$work/log" 2>&1 \
  || { cat "$work/log"; exit 1; }
cmake --build "$work/ten" --target plimbench >>"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
first_line=$(printf -- '-1\n' | "$work/ten/plimbench" | sed -n '5p')
[[ $first_line == "10x10 | "* ]] || { echo "first line '$first_line', expected order 10"; exit 1; }

for bad in abc 1 -5 12x; do
  if cmake -S "$source_dir" -B "$work/bad" "${common[@]}" -DPLIMBENCH_FIRST_ORDER="$bad" >"$work/log" 2>&1; then
    echo "first order '$bad' was accepted"; exit 1
  fi
  grep -q 'PLIMBENCH_FIRST_ORDER' "$work/log" || { echo "no clear message for '$bad'"; cat "$work/log"; exit 1; }
  rm -rf "$work/bad"
done
echo "build settings ok"
