#!/usr/bin/env bash
# Configures the build of the programs alone, as scripts/run does, where
# GoogleTest and Google Benchmark may not be found, and checks that it
# needs none of the tools of the tests and the package and warns of
# nothing: scripts/run installs only GYREL_RUN_PACKAGES. (CMake would warn
# that the two packages forbidden are never looked for, which is the point,
# hence --no-warn-unused-cli.)
# Usage: check_run_build.sh SOURCE_DIR CXX_COMPILER
set -euo pipefail
source_dir="$1" compiler="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$source_dir/scripts/packages.sh"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

cmake --no-warn-unused-cli -S "$source_dir" -B "$work" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  "${GYREL_RUN_OPTIONS[@]}" > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the build of the programs alone does not configure"; exit 1; }
if grep -E 'CMake (Warning|Deprecation)|Could NOT find' "$work/configure.log" >&2; then
  fail "configuring the build of the programs alone warns"
fi
# A tool looked for leaves its entry in the cache, found or not.
for tool in HELP2MAN RSVG_CONVERT DPKG_PARSECHANGELOG GZIP; do
  grep -q "^$tool:" "$work/CMakeCache.txt" && fail "the build of the programs alone looks for $tool"
done
grep -qx 'CMAKE_PROJECT_NAME:STATIC=Gyrel' "$work/CMakeCache.txt" || fail "no cache of the Gyrel build"
for target in gyrel gyrel-render; do
  grep -q "^$target:" "$work/Makefile" || fail "the build of the programs alone has no target $target"
done
exit $failed
