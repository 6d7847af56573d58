#!/usr/bin/env bash
# The manual page passes both roff linters without a single message, renders through man(1)
# without warnings, has the sections a reader looks for and names the program's version.
set -euo pipefail
page=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
mandoc -T lint -W all "$page" >"$work/mandoc" 2>&1 || status=$?
[[ $status -eq 0 && ! -s $work/mandoc ]] || { echo "mandoc -T lint (status $status):"; cat "$work/mandoc"; exit 1; }
groff -ww -z -man "$page" >"$work/groff" 2>&1 || { echo "groff failed:"; cat "$work/groff"; exit 1; }
[[ ! -s $work/groff ]] || { echo "groff -ww:"; cat "$work/groff"; exit 1; }
MANWIDTH=80 man --warnings --local-file "$page" >"$work/rendered" 2>"$work/man" || { cat "$work/man"; exit 1; }
[[ ! -s $work/man ]] || { echo "man --warnings:"; cat "$work/man"; exit 1; }

for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' 'BUILD-TIME SETTINGS' EXAMPLES NOTES; do
  grep -qx "$section" "$work/rendered" || { echo "no section $section"; exit 1; }
done
grep -q "^\.TH PLIMBENCH 1 [0-9-]* \"plimbench ${version//./\\.}\"" "$page" \
  || { echo "the title line does not name version $version:"; grep '^\.TH' "$page"; exit 1; }
echo "manual page ok"
