#!/usr/bin/env bash
# Builds the build tree's package with CPack's generator $3 into folder $4, afresh, for the
# tests that inspect it. Fails unless exactly one package comes out. The folder is the build
# tree's own, so two ctest runs on one tree at the same time would make it under each other.
set -euo pipefail
cpack=$1
build_dir=$2
generator=$3
out=$4

rm -rf "$out"
mkdir -p "$out"
"$cpack" -G "$generator" -B "$out" --config "$build_dir/CPackConfig.cmake" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; exit 1; }
# Beside the package, CPack leaves only its staging folder.
packages=$(find "$out" -maxdepth 1 -type f ! -name cpack.log)
[[ -n $packages && $packages != *$'\n'* ]] || { echo "expected one package:"; ls "$out"; exit 1; }
echo "packaged ${packages##*/}"
