#!/usr/bin/env bash
# The build-time settings reach the program: a first order of 10 gives a first line for order
# 10, and a first order that is not a whole number from 2 to 9999 is a configure error that
# names the setting.
# Usage: build_settings.sh SOURCE_DIR PROGRAM_CONFIGURED_WITH_FIRST_ORDER_10
source "$(dirname "$0")/lib.sh" || exit 1
source_dir=$1
order_ten_program=$2
# CMake's own needs, with room to spare; the program runs one pass of order 10.
limit_address_space $((1024 * mib))

# value | what the check says: the order it takes, or "error"
cases=(
  "10|10" "2|2" "9999|9999" "022|22"
  "abc|error" "1|error" "0|error" "-5|error" "12x|error" "10000|error" "|error" " 12|error"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r value expected <<<"$entry"
  status=0
  cmake -DSOURCE_DIR="$source_dir" -DVALUE="$value" -P "$source_dir/tests/e2e/first_order_check.cmake" \
    >"$work/log" 2>&1 || status=$?
  if [[ $expected == error ]]; then
    ((status != 0)) && grep -q 'PLIMBENCH_FIRST_ORDER' "$work/log" \
      || { echo "first order '$value': accepted or no clear message:"; cat "$work/log"; failed=1; }
  else
    ((status == 0)) && grep -qx "first order $expected" "$work/log" \
      || { echo "first order '$value': expected $expected:"; cat "$work/log"; failed=1; }
  fi
done
((failed == 0)) || exit 1

# The whole path once: the program the build configured with a first order of 10 starts its
# table at order 10.
first_line=$(printf -- '-1\n' | "$order_ten_program" | sed -n '5p')
[[ $first_line == "10x10 | "* ]] || { echo "first line '$first_line', expected order 10"; exit 1; }
echo "build settings ok: ${#cases[@]} values checked, the program of order 10 run"
