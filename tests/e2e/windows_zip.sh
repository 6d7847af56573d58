#!/usr/bin/env bash
# CPack builds plimbench-VERSION-win64.zip: one folder with the program and its companion
# programs, the README, the licence and the manual pages as HTML. The programs need no DLL beyond
# those every Windows has, and run from the folder.
set -euo pipefail
package_dir=$1 # where make_package.sh put the package
version=$2
objdump=$3
shift 3
emulator=("$@")  # what runs a Windows program here
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

name=plimbench-$version-win64
zip=$package_dir/$name.zip
[[ -f $zip ]] || { echo "expected $name.zip:"; ls "$package_dir"; exit 1; }

files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
companions=(plimbench-compare plimbench-plot plimbench-record)
expected_files=$(printf '%s\n' "$name/LICENSE" "$name/README.md" "$name/plimbench-compare.exe" "$name/plimbench-compare.html" \
  "$name/plimbench-plot.exe" "$name/plimbench-plot.html" "$name/plimbench-record.exe" "$name/plimbench-record.html" \
  "$name/plimbench.exe" "$name/plimbench.html")
[[ $files == "$expected_files" ]] || { printf 'zip files:\n%s\nexpected:\n%s\n' "$files" "$expected_files"; exit 1; }

unzip -q "$zip" -d "$work/unpacked"
folder=$work/unpacked/$name
# The C runtime and the system's core, and ADVAPI32 for the random guard of the stack protector.
for program in plimbench "${companions[@]}"; do
  dlls=$("$objdump" -p "$folder/$program.exe" | awk '/DLL Name:/ { print toupper($3) }' | sort)
  [[ $dlls == $'ADVAPI32.DLL\nKERNEL32.DLL\nMSVCRT.DLL' ]] || { echo "$program needs these DLLs:"; echo "$dlls"; exit 1; }
  grep -q "<title>${program^^}(1)</title>" "$folder/$program.html" \
    || { echo "the manual page is no HTML page of $program(1)"; exit 1; }
done
grep -q '^# plimbench' "$folder/README.md" || { echo "README.md is not the project's"; exit 1; }

# The packaged program starts and takes its answer: the prompt comes first, in Windows text.
status=0
printf -- '-1\r\n' | "${emulator[@]}" "$folder/plimbench.exe" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[[ $status -eq 0 && ! -s $work/err.txt ]] || { echo "status $status, standard error:"; cat "$work/err.txt"; exit 1; }
start=''
IFS= read -r -d '' -N 23 start <"$work/out.txt" || true
[[ $start == $'Zeitgrenze (min) > \r\n\r\n' ]] || { echo "no prompt:"; od -c "$work/out.txt" | head -n 3; exit 1; }
# The packaged program carries the build facts that the packaged plimbench-record reads.
[[ $(grep -c -a 'PLIMBENCH-BUILD-FACTS/1$' "$folder/plimbench.exe") == 1 ]] \
  || { echo "the packaged program carries no build facts"; exit 1; }
"${emulator[@]}" "$folder/plimbench-record.exe" --version | grep -q '^plimbench-record ' \
  || { echo "plimbench-record.exe --version"; exit 1; }
# The packaged comparison reads a result file and a saved run.
tests=$(cd "$(dirname "$0")/.." && pwd)
status=0
"${emulator[@]}" "$folder/plimbench-compare.exe" "$tests/result_files/pool.json" "$tests/saved_runs/one_method.txt" \
  >"$work/compare.txt" 2>"$work/err.txt" || status=$?
[[ $status -eq 0 && ! -s $work/err.txt ]] || { echo "plimbench-compare: status $status:"; cat "$work/err.txt"; exit 1; }
grep -qE $'^   22  PLIM +1005 ms +990\\.\\.1020 +2905 ms +2\\.89x +1 run: too few for an interval\r$' "$work/compare.txt" \
  || { echo "plimbench-compare.exe:"; cat "$work/compare.txt"; exit 1; }
echo "windows zip ok: $(unzip -l "$zip" | tail -n 1)"
