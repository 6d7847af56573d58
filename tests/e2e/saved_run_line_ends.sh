#!/usr/bin/env bash
# The saved runs are byte-exact console output, and the tools' tests depend on their line ends:
# a checkout that converts them (core.autocrlf, or .gitattributes naming the wrong folder) must
# fail here, by the fixture's name, rather than as a puzzling difference in another test.
source "$(dirname "$0")/lib.sh" || exit 1
# The folders of saved runs (tests/saved_runs, and a machine's folder of runs in
# tests/result_files).
folders=("$@")

# Captured from a terminal, or saved on Windows, whose line ends are CR LF; every other run was
# saved with LF.
crlf_runs=(terminal_capture.txt windows_abnormal_end.txt run2.txt)

count=0
for runs in "${folders[@]}"; do
  for file in "$runs"/*.txt; do
    name=${file##*/}
    count=$((count + 1))
    lines=$(wc -l <"$file")
    crlf_lines=$(grep -c $'\r$' "$file" || true)
    want=0
    for crlf_run in "${crlf_runs[@]}"; do
      [[ $name == "$crlf_run" ]] && want=$lines
    done
    ((crlf_lines == want)) || fail "$crlf_lines of its $lines lines end in CR LF, expected $want"
  done
done
((count > 0)) || { echo "no saved runs in ${folders[*]}"; exit 1; }
for crlf_run in "${crlf_runs[@]}"; do
  name=$crlf_run
  found=
  for runs in "${folders[@]}"; do
    [[ -f $runs/$crlf_run ]] && found=$runs/$crlf_run
  done
  [[ -n $found ]] || { fail "missing"; continue; }
  [[ $(wc -l <"$found") -gt 0 ]] || fail "has no lines"
done
# In a git checkout, the attributes must keep every saved run out of line-end conversion; a
# source tree without git has only its files to show.
for runs in "${folders[@]}"; do
  git -C "$runs" rev-parse --is-inside-work-tree >/dev/null 2>&1 || continue
  for file in "$runs"/*; do
    name=${file##*/}
    attribute=$(git -C "$runs" check-attr text -- "$name")
    [[ $attribute == *": text: unset" ]] || fail "git would convert its line ends: '$attribute' (see .gitattributes)"
  done
done
((failed == 0)) || exit 1
echo "line ends of $count saved runs ok"
