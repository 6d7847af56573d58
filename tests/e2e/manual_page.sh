#!/usr/bin/env bash
# Each manual page passes both roff linters without a single message, renders through man(1)
# without warnings, has the sections a reader looks for, names the program's version, and
# refers to the package's other pages under SEE ALSO.
source "$(dirname "$0")/lib.sh" || exit 1
version=$1
shift
pages=("$@")

# Sections of every page, then those of the page for the program or a tool.
common_sections=(NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES 'SEE ALSO')
declare -A own_sections=(
  [plimbench]='BUILD-TIME SETTINGS|NOTES'
  [plimbench-plot]='OPTIONS|NOTES'
  [plimbench-compare]='OPTIONS'
  [plimbench-record]='OPTIONS'
)

for page in "${pages[@]}"; do
  name=$(basename "$page" .1)
  [[ -v own_sections[$name] ]] || { fail "no sections known for this page"; continue; }
  status=0
  mandoc -T lint -W all "$page" >"$work/mandoc" 2>&1 || status=$?
  [[ $status -eq 0 && ! -s $work/mandoc ]] || fail "mandoc -T lint (status $status): $(cat "$work/mandoc")"
  groff -ww -z -man "$page" >"$work/groff" 2>&1 || fail "groff failed: $(cat "$work/groff")"
  [[ ! -s $work/groff ]] || fail "groff -ww: $(cat "$work/groff")"
  MANWIDTH=80 man --warnings --local-file "$page" >"$work/rendered" 2>"$work/man" || fail "man: $(cat "$work/man")"
  [[ ! -s $work/man ]] || fail "man --warnings: $(cat "$work/man")"

  IFS='|' read -r -a sections <<<"${own_sections[$name]}"
  for section in "${common_sections[@]}" "${sections[@]}"; do
    grep -qx "$section" "$work/rendered" || fail "no section $section"
  done
  title=${name^^}
  grep -q "^\.TH ${title} 1 [0-9-]* \"plimbench ${version//./\\.}\"" "$page" \
    || fail "the title line does not name $title and version $version: $(grep '^\.TH' "$page")"
  see_also=$(sed -n '/^SEE ALSO$/,/^[A-Z]/p' "$work/rendered")
  for other in "${pages[@]}"; do
    other=$(basename "$other" .1)
    [[ $other == "$name" ]] || grep -qF "$other(1)" <<<"$see_also" || fail "SEE ALSO does not name $other(1)"
  done
done

((failed == 0)) || exit 1
echo "manual pages ok: ${#pages[@]}"
