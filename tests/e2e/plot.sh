#!/usr/bin/env bash
# plimbench-plot on saved runs, folders and result files, alone and several in one chart: where
# it draws, the PNG is written and gnuplot is handed exactly the expected series (medians, bars
# from least to most, line breaks and labels) in colours and shapes that tell them apart, on a
# time axis in human units whose range leaves every point and bar off the frame; where it
# refuses, the exit status is 2, the message names the file and says why, and neither gnuplot
# nor the output file is touched.
source "$(dirname "$0")/lib.sh" || exit 1
tool=$1
tests=$2 # tests/, with saved_runs/ and result_files/
fixtures=$tests/saved_runs

# A gnuplot in front of the real one keeps a copy of the script the tool hands over on its
# standard input.
real_gnuplot=$(command -v gnuplot) || { echo "gnuplot is not installed"; exit 1; }
mkdir "$work/bin"
cat >"$work/bin/gnuplot" <<EOF
#!/bin/sh
tee "$work/handed.gp" | "$real_gnuplot" "\$@"
EOF
chmod +x "$work/bin/gnuplot"
export PATH="$work/bin:$PATH"

# Reads the script handed to gnuplot, in one pass:
# - `drawn`: the plot command's series, one "BLOCK<tab>COLOUR<tab>SHAPE<tab>TITLE" line each, in
#   its order;
# - `handed`: the points of every drawn series in plot order, one "TITLE ORDER MS" line each
#   ("TITLE ORDER MS LEAST..MOST" where the bar spans more than the median), and "TITLE -" where
#   a blank line breaks the series' line; "TITLE ORDER bar" for a bar that does not hold its
#   median;
# - `yrange`, the time axis' range, and `yticks`, its ticks as written ("LABEL" VALUE, or
#   "" VALUE 1 for a minor tick without a label).
read_handed_script() {
  local line
  drawn='' handed='' yrange='' yticks=()
  # Split by hand: read with IFS set to a tab would drop an empty field or a trailing tab.
  while IFS= read -r line; do
    case ${line%%$'\t'*} in
      series) drawn+=${line#*$'\t'}$'\n' ;;
      point) handed+=${line#*$'\t'}$'\n' ;;
      yrange) yrange=${line#*$'\t'} ;;
      ytick) yticks+=("${line#*$'\t'}") ;;
      again) fail "data block \$${line#*$'\t'} is defined twice" ;;
    esac
  done < <(awk '
    /^plot / { drawing = 1 }
    drawing {
      match($0, /[$][A-Za-z0-9]+ using/); block[++series] = substr($0, RSTART + 1, RLENGTH - 7)
      match($0, /linecolor rgb "[^"]*"/); colour = substr($0, RSTART + 15, RLENGTH - 16)
      match($0, /pointtype [0-9]+/); shape = substr($0, RSTART + 10, RLENGTH - 10)
      match($0, /title \047.*\047/); title[series] = substr($0, RSTART + 7, RLENGTH - 8)
      gsub(/\047\047/, "\047", title[series])
      print "series\t" block[series] "\t" colour "\t" shape "\t" title[series]
      if (!/\\$/) drawing = 0
      next
    }
    /^[$][A-Za-z0-9]+ << EOD$/ {
      inside = substr($0, 2, index($0, " ") - 2)
      if (inside in count) print "again\t" inside
      count[inside] = 0
      next
    }
    inside != "" && $0 == "EOD" { inside = ""; next }
    inside != "" && $0 == "" { point[inside, ++count[inside]] = "-"; next }
    inside != "" {
      text = $1 " " $2
      if (!($3 + 0 <= $2 + 0 && $2 + 0 <= $4 + 0)) text = $1 " bar"
      else if ($3 != $2 || $4 != $2) text = text " " $3 ".." $4
      point[inside, ++count[inside]] = text
      next
    }
    /^set yrange \[.*\]$/ { print "yrange\t" substr($0, 13, length($0) - 13) }
    /^set ytics \(.*\)$/ {
      ticks = split(substr($0, 12, length($0) - 12), tick, ", ")
      for (t = 1; t <= ticks; ++t) print "ytick\t" tick[t]
    }
    END {
      for (s = 1; s <= series; ++s)
        for (i = 1; i <= count[block[s]]; ++i) print "point\t" title[s] " " point[block[s], i]
    }' "$work/handed.gp")
  wait $! || fail "could not read the script handed to gnuplot"
  drawn=${drawn%$'\n'} handed=${handed%$'\n'}
}
# What the fixtures' .series files expect, into `expected_points`: each series titled with its
# machine's name (the file's name, "standard input" for standard input) and the method.
points_expected() {
  local input label line
  expected_points=''
  for input in "$@"; do
    label=${input#<}
    [[ $input == "<"* ]] && label="standard input"
    label=${label##*/}
    while IFS= read -r line || [[ -n $line ]]; do
      expected_points+="$label $line"$'\n'
    done <"$fixtures/${input#<}.series"
  done
  expected_points=${expected_points%$'\n'}
}

# A time tick label's milliseconds ("1 min" is 60000) into `shown_ms`, empty when it is not in
# human units.
tick_ms() {
  case $1 in
    *' ms') shown_ms=${1% ms} ;;
    *' s') shown_ms=$((${1% s} * 1000)) ;;
    *' min') shown_ms=$((${1% min} * 60000)) ;;
    *' h') shown_ms=$((${1% h} * 3600000)) ;;
    *' d') shown_ms=$((${1% d} * 86400000)) ;;
    *) shown_ms= ;;
  esac
}
# The time axis: ticks rising, each label in human units at its own value; a range that keeps
# the least and the most time off the frame and holds a labelled tick at or below the least
# time and one at or above the most (so a reader can place both).
check_time_axis() {
  local low high tick label at shown_ms previous=0 below=0 above=0 least most apart
  low=${yrange%%:*} high=${yrange##*:}
  read -r least most apart < <(awk -v low="$low" -v high="$high" '
    $NF != "-" {
      shortest = longest = $NF
      if ($NF ~ /[.][.]/) { split($NF, bar, "[.][.]"); shortest = bar[1]; longest = bar[2] }
      if (!n++ || shortest + 0 < least + 0) least = shortest
      if (longest + 0 > most + 0) most = longest
    }
    END { print least, most, (low + 0 > 0 && low + 0 < least + 0 && most + 0 < high + 0) }' <<<"$handed")
  ((apart)) || fail "time range [$yrange] does not keep $least and $most ms off the frame"
  for tick in "${yticks[@]}"; do
    label=${tick%\"*} label=${label#\"} at=${tick##*\" } at=${at%% *}
    ((at > previous)) || fail "time ticks do not rise at $at"
    previous=$at
    [[ -n $label ]] || continue
    tick_ms "$label"
    [[ -n $shown_ms && $shown_ms == "$at" ]] || { fail "time tick \"$label\" at $at"; continue; }
    ((at <= least)) && below=1
    ((at >= most)) && above=1
  done
  ((below && above)) || fail "no time tick at or below $least ms and at or above $most ms"
}
# Every series has a colour and a point shape of its own (gnuplot's defaults for one left
# without would repeat those of another series), and any two series differ in both.
check_series_apart() {
  local faults
  faults=$(awk -F'\t' '
    $2 == "" || $3 == "" { print "series $" $1 " is drawn without a colour or a point shape"; next }
    $2 in colour && !told_colour[$2]++ { print "series share colour " $2 }
    $3 in shape && !told_shape[$3]++ { print "series share shape " $3 }
    { colour[$2]; shape[$3] }' <<<"$drawn")
  [[ -z $faults ]] || fail "$faults"
}

# case                inputs, < for standard input      status  text that standard error must
#                                                               hold (nothing when empty)
cases=(
  "one_method         one_method                         0"
  "both_methods       <both_methods                      0"
  "plim_off           plim_off                           0"
  "order_100          <order_100                         0"
  "terminal_capture   terminal_capture                   0"
  "out_of_memory      out_of_memory                      0"
  "clock_set_back     clock_set_back                     2  warning: ${fixtures}/clock_set_back.txt: 1 of 1 run failed and does not count: run 1 the clock went back: order 23 took -3592864 ms (PLIM)"
  "small_orders       small_orders                       0  warning: ${fixtures}/small_orders.txt: PLIM at order 9 took 0 ms"
  "two_machines       one_method,terminal_capture        0"
  "result_files       ../result_files/pool,../result_files/platform  0"
  "folder_and_run     ../result_files/machine_a,one_method  0"
  "six_series         both_methods,plim_off,order_100    0"
  "stdin_and_file     out_of_memory,<one_method          0"
  "failed_run_beside  one_method,clock_set_back          0  warning: ${fixtures}/clock_set_back.txt: 1 of 1 run failed and does not count"
  "all_zero           all_zero                           2  no time above 0 ms to draw on a log scale"
  "garbage            garbage                            2  ${fixtures}/garbage.txt: not a plimbench table: no table head"
  "head_only          <head_only                         2  standard input: not a plimbench table: the table has no lines"
  "misaligned_cell    misaligned_cell                    2  ${fixtures}/misaligned_cell.txt: not a plimbench table: line 6 has a malformed PLIM cell: \"23x23 |     7136 | \""
  "two_runs           two_runs                           2  ${fixtures}/two_runs.txt: not a plimbench table: line 6 is not a table line: \"Zeitgrenze (min) > \""
  "bad_second_run     one_method,misaligned_cell         2  ${fixtures}/misaligned_cell.txt: not a plimbench table: line 6"
  "empty_third_run    one_method,both_methods,empty      2  ${fixtures}/empty.txt: empty: neither a result file nor a saved run"
  "missing_run        one_method,missing                 2  cannot read '${fixtures}/missing.txt'"
)

for case in "${cases[@]}"; do
  read -r name input_list want_status want_message <<<"$case"
  run_dir=$work/run_$name
  mkdir "$run_dir"
  rm -f "$work/handed.gp"
  saved_run_arguments "$input_list" "$fixtures"
  if [[ ${arguments[*]} == - ]]; then
    picture=$run_dir/plimbench.png # the default, in the current directory
    arguments=()
  else
    picture=$run_dir/drawn.png
    arguments=(-o "$picture" "${arguments[@]}")
  fi
  status=0
  (cd "$run_dir" && "$tool" "${arguments[@]}" <"$stdin") >"$run_dir/out" 2>"$run_dir/err" || status=$?

  [[ $status -eq $want_status ]] || fail "exit status $status, expected $want_status"
  [[ ! -s $run_dir/out ]] || fail "wrote to standard output: $(head -c 200 "$run_dir/out")"
  if [[ -n $want_message ]]; then
    grep -qF -- "$want_message" "$run_dir/err" || fail "standard error lacks '$want_message': $(cat "$run_dir/err")"
  else
    [[ ! -s $run_dir/err ]] || fail "unexpected standard error: $(cat "$run_dir/err")"
  fi

  if ((want_status != 0)); then
    [[ ! -e $picture ]] || fail "wrote $picture although it refused the input"
    [[ ! -e $work/handed.gp ]] || fail "ran gnuplot although it refused the input"
    continue
  fi
  [[ $(file --brief "$picture" 2>&1) == "PNG image data, 800 x 500,"* ]] \
    || fail "no PNG picture: $(file --brief "$picture" 2>&1)"
  [[ -f $work/handed.gp ]] || { fail "gnuplot was not run"; continue; }
  read_handed_script
  points_expected "${inputs[@]}"
  [[ $handed == "$expected_points" ]] \
    || fail "$(printf 'points handed to gnuplot:\n%s\nexpected:\n%s' "$handed" "$expected_points")"
  check_time_axis
  check_series_apart
done

# The title is the user's, quotes and all; usage errors are refused like bad input; a path
# gnuplot's picture cannot be moved to is a failure of the run.
name=title
"$tool" -o "$work/titled.png" --title "Ann's two machines" "$fixtures/one_method.txt" 2>"$work/err" \
  || fail "status $?: $(cat "$work/err")"
grep -qxF "set title 'Ann''s two machines'" "$work/handed.gp" || fail "$(grep '^set title' "$work/handed.gp")"

# arguments                                    text that standard error must hold
usage_errors=(
  "-o                                            -o: 1 required TEXT missing"
  "--title                                       --title: 1 required TEXT missing"
  "--colour=red ${fixtures}/one_method.txt       The following argument was not expected: --colour=red"
  "-o ${work}/x.png ${fixtures}                  ${fixtures}/empty.txt: empty: neither a result file nor a saved run"
)
for usage_error in "${usage_errors[@]}"; do
  read -r -a arguments <<<"${usage_error%%  *}"
  want_message=$(sed 's/^.*  \+//' <<<"$usage_error")
  name="usage ${arguments[*]}"
  status=0
  "$tool" "${arguments[@]}" </dev/null 2>"$work/err" || status=$?
  [[ $status -eq 2 ]] && grep -qF -- "$want_message" "$work/err" || fail "status $status: $(cat "$work/err")"
done
[[ ! -e $work/x.png ]] || { name=usage; fail "wrote a picture after a usage error"; }

name=output
status=0
"$tool" -o "$work/no/such/folder/x.png" "$fixtures/one_method.txt" 2>"$work/err" || status=$?
[[ $status -eq 1 ]] && grep -q "cannot write '$work/no/such/folder/x.png'" "$work/err" \
  || fail "unwritable output: status $status, $(cat "$work/err")"

# --ratio: each other machine's ratio to the base, per order, on a log scale around a line at 1.
# The data block's columns: order, ratio, the interval's ends (the ratio where it has none),
# hollow (no interval), ringed (fewer runs than the machine has).
files=$tests/result_files
# case          inputs                                   title given   rows of $R1 as order:hollow:ringed
ratio_cases=(
  "ratio_files   $files/pool.json $files/platform.json   -             22:0:0 23:0:0"
  "ratio_self    $files/pool.json $files/pool.json       twice         22:0:0 23:0:0 24:1:1"
  "ratio_single  $fixtures/one_method.txt $fixtures/terminal_capture.txt  ours          22:1:0 23:1:0"
)
for ratio_case in "${ratio_cases[@]}"; do
  read -r name base other given want_rows <<<"$ratio_case"
  rm -f "$work/handed.gp" "$work/ratio.png"
  title_arguments=()
  [[ $given == - ]] || title_arguments=(--title "$given")
  status=0
  "$tool" --ratio -o "$work/ratio.png" "${title_arguments[@]}" "$base" "$other" 2>"$work/err" || status=$?
  [[ $status -eq 0 && ! -s $work/err ]] || { fail "status $status: $(cat "$work/err")"; continue; }
  [[ $(file --brief "$work/ratio.png") == "PNG image data, 800 x 500,"* ]] || fail "no PNG: $(file --brief "$work/ratio.png")"
  rows=$(awk '$0 == "$R1 << EOD" { inside = 1; next } $0 == "EOD" { inside = 0 }
              inside { if (!($3 <= $2 && $2 <= $4 && $2 > 0)) print "bar"; printf "%s%s:%s:%s", sep, $1, $5, $6; sep = " " }' \
           "$work/handed.gp")
  [[ $rows == "$want_rows" ]] || fail "rows of \$R1: '$rows', expected '$want_rows'"
  base_name=${base##*/} base_name=${base_name%.*} other_name=${other##*/} other_name=${other_name%.*}
  want_title=$given
  [[ $given == - ]] && want_title="ratio of $other_name to $base_name"
  grep -qxF "set title '$want_title'" "$work/handed.gp" || fail "$(grep '^set title' "$work/handed.gp")"
  grep -qx 'set logscale y' "$work/handed.gp" && grep -q "^plot 1 with lines dashtype 2 " "$work/handed.gp" \
    || fail "no log scale or no line at 1"
done
name=ratio_alone
status=0
"$tool" --ratio -o "$work/alone.png" "$files/pool.json" 2>"$work/err" || status=$?
[[ $status -eq 2 ]] && grep -qF -- "--ratio needs BASE and at least one other input" "$work/err" \
  || fail "status $status: $(cat "$work/err")"

# Its surroundings do not stop it: no temporary folder is needed, and a working folder that is
# gone leaves a relative output path unwritable, said so, while an absolute one is written.
printf 'not a folder\n' >"$work/tmp-file"
# case             TMPDIR                     working folder  output               status  text on standard error
surroundings=(
  "tmpdir_missing  $work/no/such/folder      .              $work/a.png          0"
  "tmpdir_file     $work/tmp-file            .              $work/b.png          0"
  "cwd_gone_rel    $work/tmp-file            gone           c.png                1       cannot write 'c.png'"
  "cwd_gone_abs    /tmp                      gone           $work/d.png          0"
)
for surrounding in "${surroundings[@]}"; do
  read -r name tmpdir folder picture want_status want_message <<<"$surrounding"
  status=0
  if [[ $folder == gone ]]; then
    mkdir "$work/gone"
    (cd "$work/gone" && rmdir "$work/gone" && TMPDIR=$tmpdir exec "$tool" -o "$picture" "$files/pool.json") \
      2>"$work/err" || status=$?
  else
    TMPDIR=$tmpdir "$tool" -o "$picture" "$files/pool.json" 2>"$work/err" || status=$?
  fi
  [[ $status -eq $want_status ]] || fail "status $status, expected $want_status: $(cat "$work/err")"
  [[ -z $want_message ]] || grep -qF -- "$want_message" "$work/err" || fail "standard error lacks '$want_message': $(cat "$work/err")"
  ((want_status != 0)) || [[ $(file --brief "$picture") == "PNG image data"* ]] || fail "no picture at $picture"
done

((failed == 0)) || exit 1
echo "plimbench-plot ok: ${#cases[@]} cases of saved runs, ${#usage_errors[@]} usage errors"
