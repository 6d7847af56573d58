#!/usr/bin/env bash
# CPack builds a Debian package whose control fields are complete (dependencies computed from
# the program's shared libraries) and which holds only the program and its companion programs
# with their manual pages, the copyright file made from LICENSE and the changelog of this
# version; its programs are hardened and its companions work from where the package puts them.
set -euo pipefail
package_dir=$1 # where make_package.sh put the package
build_dir=$2
version=$3
source_dir=$4
# The package's architecture in Debian's words; by default that of this machine.
arch=${5:-$(dpkg --print-architecture)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packages=("$package_dir"/*.deb)
((${#packages[@]} == 1)) && [[ -f ${packages[0]} ]] || { echo "expected one .deb:"; ls "$package_dir"; exit 1; }
package=${packages[0]}
[[ ${package##*/} == "plimbench_${version}_${arch}.deb" ]] || { echo "package file named ${package##*/}"; exit 1; }

field() { dpkg-deb --field "$package" "$1"; }
check_field() { # name, extended regular expression the value must match
  local value
  value=$(field "$1")
  [[ $value =~ $2 ]] || { echo "field $1 is '$value', expected to match '$2'"; exit 1; }
}
check_field Package '^plimbench$'
check_field Version "^${version//./\\.}$"
check_field Architecture "^${arch}$"
check_field Maintainer '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$'
check_field Section '^utils$'
# The C and C++ runtime libraries with their minimum versions: computed by dpkg-shlibdeps for a
# native package, stated for a cross-built one.
check_field Depends '(^|, )libc6 \(>= [0-9.]+\)(,|$)'
check_field Depends '(^|, )libstdc\+\+6 \(>= [0-9.]+\)(,|$)'
# Plotting saved runs needs gnuplot.
check_field Suggests '^gnuplot-nox$'
# A short description, then a long one of several lines.
description=$(field Description)
summary=${description%%$'\n'*}
long_lines=$(($(printf '%s\n' "$description" | wc -l) - 1))
[[ -n $summary && ${#summary} -le 80 ]] || { echo "short description '$summary'"; exit 1; }
((long_lines >= 3)) || { echo "long description has $long_lines lines:"; echo "$description"; exit 1; }
grep -q 'PLIM' <<<"$description" || { echo "long description does not name the PLIM method"; exit 1; }

files=$(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected_files=$(printf './usr/%s\n' bin/plimbench bin/plimbench-compare bin/plimbench-plot bin/plimbench-record \
  share/doc/plimbench/changelog.gz share/doc/plimbench/copyright share/man/man1/plimbench-compare.1.gz \
  share/man/man1/plimbench-plot.1.gz share/man/man1/plimbench-record.1.gz share/man/man1/plimbench.1.gz)
[[ $files == "$expected_files" ]] || { printf 'package files:\n%s\nexpected:\n%s\n' "$files" "$expected_files"; exit 1; }

dpkg-deb --extract "$package" "$work/root"
file_type=$(file --brief "$work/root/usr/bin/plimbench")
[[ $file_type == ELF*executable*", stripped" ]] || { echo "program in the package: $file_type"; exit 1; }
# However the dependencies were found, the C library asked for provides every symbol version the
# programs need from it, and the C++ library every one up to GLIBCXX_3.4.29, which came with
# libstdc++6 11 (the newest the programs of this compiler need).
libc_minimum=$(field Depends | grep -oE '(^|, )libc6 \(>= [0-9.]+\)' | grep -oE '[0-9.]+\)$' | tr -d ')')
libstdcxx_minimum=$(field Depends | grep -oE '(^|, )libstdc\+\+6 \(>= [0-9.]+\)' | grep -oE '[0-9.]+\)$' | tr -d ')')
for program in plimbench plimbench-compare plimbench-plot plimbench-record; do
  versions=$(readelf --version-info --wide "$work/root/usr/bin/$program")
  needed=$(grep -oE 'GLIBC_[0-9.]+' <<<"$versions" | sed 's/^GLIBC_//' | sort -V | tail -n 1)
  [[ -n $needed && $(printf '%s\n' "$needed" "$libc_minimum" | sort -V | tail -n 1) == "$libc_minimum" ]] \
    || { echo "$program needs GLIBC_$needed, the package asks for libc6 >= '$libc_minimum'"; exit 1; }
  needed=$(grep -oE 'GLIBCXX_[0-9.]+' <<<"$versions" | sed 's/^GLIBCXX_//' | sort -V | tail -n 1)
  [[ $(printf '%s\n' "$needed" 3.4.29 | sort -V | tail -n 1) == 3.4.29 ]] \
    || { echo "$program needs GLIBCXX_$needed, newer than libstdc++6 11 gives"; exit 1; }
  if [[ $needed == 3.4.29 ]]; then
    [[ $(printf '%s\n' 11 "$libstdcxx_minimum" | sort -V | tail -n 1) == "$libstdcxx_minimum" ]] \
      || { echo "$program needs GLIBCXX_3.4.29, the package asks for libstdc++6 >= '$libstdcxx_minimum'"; exit 1; }
  fi
done
# Hardened as Debian builds are. Three of hardening-check's checks cannot judge this program, so
# the test looks where each flag shows instead:
# - fortified calls: the program makes no libc call whose buffer size the compiler knows and
#   cannot prove large enough, so there is no call to fortify in the program, and the check
#   can only say "no". Every compile line of the program's code must define _FORTIFY_SOURCE=2
#   last, at an optimisation level that lets it act.
# - control-flow marks: the system's start files lack them, so the linker leaves them off the
#   program; its own functions must begin with an indirect branch target instead.
# - stack clash protection: the check knows only the probes of a stack allocation of variable
#   size, which the program has none of, and says "unknown". memoryRoom's frame (the buffers
#   of the files it reads) spans many pages, which the protection probes one page at a time.
# Function names come from the build tree's program: the packaged one is the same code,
# stripped.
hardening-check --nofortify --nocfprotection "$work/root/usr/bin/plimbench" >"$work/hardening" \
  || { cat "$work/hardening"; exit 1; }
unfortified=$(awk -v code="^$source_dir/(driver|solvers|platform)/" '
  /^  "command": / { command = $0 }
  /^  "file": / {
    file = $0
    sub(/^  "file": "/, "", file)
    sub(/",?$/, "", file)
    if (file !~ code) next
    fortify = ""; level = ""
    n = split(command, words, " ")
    for (i = 1; i <= n; ++i) {
      if (words[i] ~ /^-[DU]_FORTIFY_SOURCE/) fortify = words[i]
      if (words[i] ~ /^-O/) level = words[i]
    }
    if (fortify != "-D_FORTIFY_SOURCE=2" || level == "" || level == "-O0") print file ": " fortify " " level
  }' "$build_dir/compile_commands.json")
[[ -z $unfortified ]] || { printf 'compiled without _FORTIFY_SOURCE=2 in force:\n%s\n' "$unfortified"; exit 1; }
grep -q "\"file\": \"$source_dir/driver/main.cpp\"" "$build_dir/compile_commands.json" \
  || { echo "no compile line of driver/main.cpp in $build_dir/compile_commands.json"; exit 1; }
# Stripping keeps the build facts that plimbench-record reads from the program.
[[ $(grep -c -a 'PLIMBENCH-BUILD-FACTS/1$' "$work/root/usr/bin/plimbench") == 1 ]] \
  || { echo "the packaged program carries no build facts"; exit 1; }
if [[ $arch == amd64 ]]; then
  objdump --disassemble=main --no-show-raw-insn "$build_dir/plimbench" | grep -A1 '<main>:$' | grep -q endbr64 \
    || { echo "main does not begin with endbr64: built without -fcf-protection"; exit 1; }
  read -r address size < <(nm -S --defined-only "$build_dir/plimbench" \
    | awk '$4 ~ /^_ZN9plimbench8platform10memoryRoomE/ { print $1, $2 }')
  [[ -n ${size:-} ]] || { echo "no memoryRoom in $build_dir/plimbench"; exit 1; }
  instructions() { # the instructions of memoryRoom in program $1, without addresses and names
    objdump --disassemble --no-show-raw-insn --start-address=$((16#$address)) \
      --stop-address=$((16#$address + 16#$size)) "$1" | sed -nE 's/ <[^>]*>$//; s/^ +[0-9a-f]+:\t//p'
  }
  instructions "$work/root/usr/bin/plimbench" >"$work/memory_room"
  instructions "$build_dir/plimbench" | cmp -s - "$work/memory_room" \
    || { echo "the packaged program's memoryRoom differs from the build tree's"; exit 1; }
  # Each page is touched as soon as the stack pointer enters it: gcc writes it with "orq $0x0",
  # clang with "movq $0x0".
  awk 'previous ~ /^sub +\$0x1000,%rsp$/ && $0 ~ /^(or|mov)q +\$0x0,\(%rsp\)$/ { found = 1 } { previous = $0 }
       END { exit !found }' "$work/memory_room" \
    || { echo "memoryRoom's frame is not probed page by page (no 'sub \$0x1000,%rsp' then a write to (%rsp)):" \
                "built without -fstack-clash-protection"; head -20 "$work/memory_room"; exit 1; }
fi
for page in plimbench plimbench-compare plimbench-plot plimbench-record; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | cmp - "$source_dir/docs/$page.1" \
    || { echo "the packaged manual page differs from docs/$page.1"; exit 1; }
done
# The companion programs work from where the package puts them, where this machine can run them;
# a cross-built package's are at least stripped programs of its architecture.
if [[ $arch == $(dpkg --print-architecture) ]]; then
  "$source_dir/tests/e2e/installed_tools.sh" "$work/root/usr/bin" "$source_dir/tests"
else
  for program in plimbench-compare plimbench-plot plimbench-record; do
    file_type=$(file --brief "$work/root/usr/bin/$program")
    [[ $file_type == ELF*executable*", stripped" && $file_type == "$(file --brief "$work/root/usr/bin/plimbench" | cut -d, -f1-2)"* ]] \
      || { echo "$program in the package: $file_type"; exit 1; }
  done
fi

# The changelog is the tree's, and its latest entry is this version's.
doc=$work/root/usr/share/doc/plimbench
zcat "$doc/changelog.gz" >"$work/changelog"
cmp "$work/changelog" "$source_dir/docs/changelog" || { echo "the packaged changelog differs from docs/changelog"; exit 1; }
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ $changelog_version == "$version" ]] || { echo "latest changelog entry is for $changelog_version, not $version"; exit 1; }

# The copyright file is in the machine-readable format and carries the holder and the licence
# text of LICENSE.
copyright=$doc/copyright
[[ $(head -1 "$copyright") == 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ]] \
  || { echo "copyright file is not in the machine-readable format:"; head -3 "$copyright"; exit 1; }
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || { echo "copyright file does not name '$holder':"; cat "$copyright"; exit 1; }
# The stand-alone licence paragraph, its lines unindented and lone dots back to empty lines.
licence_text=$(awk '/^License: Expat$/ { ++seen; next }
                    seen == 2 && /^ / { line = substr($0, 2); print (line == "." ? "" : line) }' "$copyright")
[[ $licence_text == "$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")" ]] \
  || { printf 'licence text in the copyright file:\n%s\n' "$licence_text"; exit 1; }
echo "debian package ok: $(field Depends)"
