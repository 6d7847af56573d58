#!/usr/bin/env bash
# CPack builds a Debian package whose control fields are complete (dependencies computed from
# the program's shared libraries) and which holds only the program and its manual page.
set -euo pipefail
cpack=$1
build_dir=$2
version=$3
manual_page=$4
# The package's architecture in Debian's words; by default that of this machine.
arch=${5:-$(dpkg --print-architecture)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB -B "$work/out" --config "$build_dir/CPackConfig.cmake" >"$work/log" 2>&1 \
  || { cat "$work/log"; exit 1; }
packages=("$work"/out/*.deb)
((${#packages[@]} == 1)) && [[ -f ${packages[0]} ]] || { echo "expected one .deb:"; ls "$work/out"; exit 1; }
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
# Computed by dpkg-shlibdeps: the C and C++ runtime libraries with their minimum versions.
check_field Depends '(^|, )libc6 \(>= [0-9.]+\)(,|$)'
check_field Depends '(^|, )libstdc\+\+6 \(>= [0-9.]+\)(,|$)'
# A short description, then a long one of several lines.
description=$(field Description)
summary=${description%%$'\n'*}
long_lines=$(($(printf '%s\n' "$description" | wc -l) - 1))
[[ -n $summary && ${#summary} -le 80 ]] || { echo "short description '$summary'"; exit 1; }
((long_lines >= 3)) || { echo "long description has $long_lines lines:"; echo "$description"; exit 1; }
grep -q 'PLIM' <<<"$description" || { echo "long description does not name the PLIM method"; exit 1; }

files=$(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected_files=$'./usr/bin/plimbench\n./usr/share/man/man1/plimbench.1.gz'
[[ $files == "$expected_files" ]] || { printf 'package files:\n%s\nexpected:\n%s\n' "$files" "$expected_files"; exit 1; }

dpkg-deb --extract "$package" "$work/root"
file_type=$(file --brief "$work/root/usr/bin/plimbench")
[[ $file_type == ELF*executable*", stripped" ]] || { echo "program in the package: $file_type"; exit 1; }
# However the dependencies were found, the C library asked for provides every symbol version the
# program needs from it.
needed=$(readelf --version-info --wide "$work/root/usr/bin/plimbench" | grep -oE 'GLIBC_[0-9.]+' | sed 's/^GLIBC_//' | sort -V | tail -n 1)
libc_minimum=$(field Depends | grep -oE '(^|, )libc6 \(>= [0-9.]+\)' | grep -oE '[0-9.]+\)$' | tr -d ')')
[[ -n $needed && $(printf '%s\n' "$needed" "$libc_minimum" | sort -V | tail -n 1) == "$libc_minimum" ]] \
  || { echo "the program needs GLIBC_$needed, the package asks for libc6 >= '$libc_minimum'"; exit 1; }
zcat "$work/root/usr/share/man/man1/plimbench.1.gz" | cmp - "$manual_page" \
  || { echo "the packaged manual page differs from $manual_page"; exit 1; }
echo "debian package ok: $(field Depends)"
