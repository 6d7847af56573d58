# Reads one saved plimbench run (its console output: prompt and table) and writes its times as
# tab-separated records, for plimbench-plot and plimbench-compare:
#
#   run    RUN  LABEL  SHOWN            first: the run's number, label and name in messages
#   point  RUN  METHOD ORDER  MS        one per measured cell, in table order
#
# LABEL is the file's name without folder and ".txt" (empty for standard input), SHOWN the name
# for messages. Set "program" (the tool's name, for messages) and "run" (a number) with -v; the
# file is the only operand, "-" for standard input.
#
# Every line is checked against the exact layout the program writes, so that anything else is
# refused rather than read wrongly: exit status 2 and a message that names the file and line.

function reject(why) {
  printf "%s: %s: not a plimbench table: %s\n", program, shown, why > "/dev/stderr"
  failed = 1
  exit 2
}
function reject_line(why) {
  reject(sprintf("line %d %s: \"%s\"", FNR, why, $0))
}
# Whether "text" is a number right-aligned in nine places or more, as the program writes a
# time; the number is left in "number".
function aligned(text) {
  number = text + 0
  return sprintf("%9d", number) == text
}
function point(method, ms) {
  printf "point\t%d\t%s\t%d\t%d\n", run, method, order, ms
}

BEGIN {
  path = ARGV[1]
  if (path == "-") {
    shown = "standard input"
    label = ""
  } else {
    shown = path
    label = path
    sub(/.*\//, "", label)
    sub(/\.txt$/, "", label)
  }
  gsub(/\t/, " ", label)
  gsub(/\t/, " ", shown)
  printf "run\t%d\t%s\t%s\n", run, label, shown
  stage = "before head"
}

# A run saved from a terminal has carriage returns.
{ sub(/\r$/, "") }

stage == "before head" {
  if ($0 == "      |    PLIM   |  Laplace") stage = "head"
  next
}
stage == "head" {
  if ($0 != "------+-----------+----------") reject_line("should be the rule under the table head")
  stage = "lines"
  next
}
# A run that ran out of memory, saved with its standard error, ends with this message.
stage == "lines" && ($0 == "" || $0 == "Abnormal program termination") { stage = "after table"; next }
stage == "after table" {
  if ($0 != "" && $0 != "Abnormal program termination") reject_line("follows the end of the table")
  next
}
stage == "lines" {
  if (!match($0, /^ *[0-9]+x/)) reject_line("is not a table line")
  order = substr($0, 1, RLENGTH - 1) + 0
  order_label = sprintf("%2dx%2d | ", order, order)
  if (substr($0, 1, length(order_label)) != order_label) reject_line("has a malformed order label")
  if (lines > 0 && order != last_order + 1) reject_line(sprintf("skips from order %d", last_order))
  rest = substr($0, length(order_label) + 1)

  if (substr(rest, 1, 12) == "          | ") {
    plim = 0
    rest = substr(rest, 13)
  } else {
    if (!match(rest, /^ *-?[0-9]+ [|] /) || !aligned(substr(rest, 1, RLENGTH - 3)))
      reject_line("has a malformed PLIM cell")
    plim = 1
    plim_ms = number
    rest = substr(rest, RLENGTH + 1)
  }
  laplace = rest != ""
  if (laplace) {
    if (!match(rest, /^ *-?[0-9]+$/) || !aligned(rest)) reject_line("has a malformed Laplace cell")
    laplace_ms = number
  }

  if (!plim && !laplace) reject_line("measures no method")
  if (lines > 0 && plim && !had_plim) reject_line("measures PLIM again after it was dropped")
  if (lines > 0 && laplace && !had_laplace) reject_line("measures Laplace again after it was dropped")
  if (plim) point("PLIM", plim_ms)
  if (laplace) point("Laplace", laplace_ms)
  had_plim = plim
  had_laplace = laplace
  last_order = order
  lines++
}

END {
  if (failed) exit 2
  if (stage == "before head") reject("no table head (\"      |    PLIM   |  Laplace\") found")
  if (stage == "head") reject("the table head is not followed by its rule")
  if (lines == 0) reject("the table has no lines")
}
