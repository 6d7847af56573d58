#!/usr/bin/env bash
# plimbench-compare --history as a program: twelve made-up recordings of one machine with a 10%
# step at the eighth give that one step in one sentence, in text, JSON and on the page with its
# chart; --fail-slower 5 ends with 1 where the newest recording is 10% slower than the ones
# before, with the sentence on standard error, and with 0 on twelve alike and on the set whose
# step was at the eighth; a set of two machines is refused unless told to go on.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
made_up=$2

# name | seed | step at | step
sets=("alike|11|12|1" "eighth|12|7|1.10" "newest|13|11|1.10")
for set in "${sets[@]}"; do
  IFS='|' read -r name seed at step <<<"$set"
  mkdir "$work/$name"
  "$made_up" "$work/$name" "$seed" 12 "$at" "$step" || { echo "cannot make the $name recordings"; exit 1; }
done

run_tool() {
  status=0
  "$tool" "$@" >"$work/raw" 2>"$work/err" || status=$?
  tr -d '\r' <"$work/raw" >"$work/out"
  tr -d '\r' <"$work/err" >"$work/errors"
}

name="the step at the eighth"
run_tool --history "$work"/eighth/*.json
((status == 0)) || fail "status $status: $(cat "$work/errors")"
grep -Eq '^PLIM: slower by 1\.1[0-9]x \(1\.[01][0-9]\.\.1\.1[0-9]\) from 2027-01-08, where no recorded fact changed$' "$work/out" \
  && [[ $(grep -Ec '^PLIM: (slower|faster)' "$work/out") -eq 1 ]] || fail "$(head -n 5 "$work/out")"
grep -q '^2027-01-08T10:00:00Z .* step ' "$work/out" || fail "the trend does not mark the step: $(cat "$work/out")"

name="twelve alike"
run_tool --history --fail-slower 5 "$work"/alike/*.json
((status == 0)) && grep -q '^PLIM: no step over the 12 recordings' "$work/out" && [[ ! -s $work/errors ]] \
  || fail "status $status: $(head -n 3 "$work/out") $(cat "$work/errors")"

name="--fail-slower after the step at the eighth"
run_tool --history --fail-slower 5 "$work"/eighth/*.json
((status == 0)) && [[ ! -s $work/errors ]] || fail "status $status: $(cat "$work/errors")"

name="--fail-slower, the newest 10% slower"
run_tool --history --fail-slower 5 "$work"/newest/*.json
((status == 1)) && grep -Eq '^plimbench-compare: PLIM: slower by 1\.[01][0-9]x \([0-9.]+\.\.[0-9.]+\) from 2027-01-12, where no recorded fact changed$' "$work/errors" \
  || fail "status $status: $(cat "$work/errors")"
grep -q '^History of box: 12 recordings' "$work/out" || fail "the history was not written before: $(head -n 2 "$work/out")"

name=json
run_tool --history --format json "$work"/eighth/*.json
((status == 0)) && [[ $(jq '.format == "plimbench-history" and (.methods[0].steps | length) == 1 and .methods[0].steps[0].recording == 7
                         and .methods[0].steps[0].ratio_low <= 1.1 and .methods[0].steps[0].ratio_high >= 1.1
                         and (.methods[0].trend | length) == 12 and .methods[0].trend[0].mean_ratio == 1' "$work/out") == true ]] \
  || fail "status $status: $(head -c 600 "$work/out")"

name=html
run_tool --history --format html "$work"/eighth/*.json
((status == 0)) && [[ $(head -n 1 "$work/out") == '<!DOCTYPE html>' ]] && grep -q '<li>PLIM: slower by 1.1' "$work/out" \
  && grep -q '<tr class="step"><td>2027-01-08T10:00:00Z</td>' "$work/out" || fail "status $status: $(cat "$work/errors")"
# The chart where gnuplot draws it (a Windows program under Wine finds none), or why not.
if [[ $target_system != windows ]] && command -v gnuplot >/dev/null; then
  grep -q '<svg' "$work/out" || fail "no chart although gnuplot is installed: $(cat "$work/errors")"
else
  grep -qF 'warning: the page lacks the trend chart: ' "$work/errors" && grep -q '<p class="soft">No chart: ' "$work/out" \
    || fail "no word of the missing chart: $(cat "$work/errors")"
fi
# Without a PATH, natively (an emulator's script needs one of its own): the page without it.
if [[ $(head -c 2 "$tool") != '#!' ]]; then
  name="html without gnuplot"
  mkdir "$work/nothing"
  status=0
  PATH=$work/nothing "$tool" --history --format html "$work"/eighth/*.json >"$work/bare.html" 2>"$work/errors" || status=$?
  ((status == 0)) && grep -qF 'warning: the page lacks the trend chart: gnuplot is not on PATH' "$work/errors" && ! grep -q '<svg' "$work/bare.html" \
    && grep -q '<li>PLIM: slower by 1.1' "$work/bare.html" || fail "status $status: $(cat "$work/errors")"
fi

name="mixed machines"
mkdir "$work/mixed"
cp "$work"/alike/h0{1,2,3}.json "$work/mixed/"
jq '.machine.name = "other"' "$work/alike/h04.json" >"$work/mixed/h04.json"
run_tool --history "$work"/mixed/*.json
((status == 2)) && grep -qF 'plimbench-compare: the recordings are of more than one machine: name box, other (--mixed-machines' "$work/errors" \
  && [[ ! -s $work/out ]] || fail "status $status: $(cat "$work/errors")"
run_tool --history --mixed-machines "$work"/mixed/*.json
((status == 0)) && grep -q 'the recordings are of more than one machine: name box, other' "$work/out" || fail "status $status"

# arguments | what standard error says
refusals=(
  "--fail-slower 5 $work/alike/h01.json|--fail-slower needs --history"
  "--history --format csv $work/alike/h01.json $work/alike/h02.json|--history writes text, json or html, not csv"
  "--history $work/alike/h01.json|a history takes two recordings or more"
)
for refusal in "${refusals[@]}"; do
  name="refusal ${refusal%%|*}"
  read -r -a arguments <<<"${refusal%%|*}"
  run_tool "${arguments[@]}"
  ((status == 2)) && grep -qF -- "${refusal#*|}" "$work/errors" || fail "status $status: $(cat "$work/errors")"
done

((failed == 0)) || exit 1
echo "history ok: the step at the eighth found and said, --fail-slower's statuses, refusals"
