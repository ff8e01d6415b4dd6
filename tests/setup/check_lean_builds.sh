#!/usr/bin/env bash
# Configures the lean builds where GoogleTest and Google Benchmark may not
# be found, and checks that they need none of the tools of the tests and
# look for none of those the packages are made with, warn of nothing, and
# have the target package all the same:
#   - the programs alone, the preset run that scripts/run makes, which
#     installs only GYREL_RUN_PACKAGES;
#   - gyrel-render alone, the preset render that scripts/test-slurm and
#     scripts/test-batch make, without the window, the tests and the
#     benchmarks, where Qt may not be found either.
# (CMake would warn that the packages forbidden are never looked for, which
# is the point, hence --no-warn-unused-cli.)
# Usage: check_lean_builds.sh SOURCE_DIR CXX_COMPILER
set -euo pipefail
source_dir="$1" compiler="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# check_build NAME "TARGET..." "ABSENT-TARGET..." CMAKE-ARGUMENT...
check_build() {
  local name="$1" targets="$2" absent="$3" target tool
  shift 3
  local build="$work/${name// /-}"
  cmake --no-warn-unused-cli -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    "$@" > "$build.log" 2>&1 ||
    { cat "$build.log" >&2; fail "the build of $name does not configure"; return; }
  if grep -E 'CMake (Warning|Deprecation)|Could NOT find' "$build.log" >&2; then
    fail "configuring the build of $name warns"
  fi
  # A tool looked for leaves its entry in the cache, found or not.
  for tool in RSVG_CONVERT DPKG_PARSECHANGELOG GZIP; do
    if grep -q "^$tool:" "$build/CMakeCache.txt"; then fail "the build of $name looks for $tool"; fi
  done
  grep -qx 'CMAKE_PROJECT_NAME:STATIC=Gyrel' "$build/CMakeCache.txt" || fail "no cache of the Gyrel build of $name"
  for target in $targets; do
    grep -q "^$target:" "$build/Makefile" || fail "the build of $name has no target $target"
  done
  for target in $absent; do
    if grep -q "^$target:" "$build/Makefile"; then fail "the build of $name has the target $target"; fi
  done
}

check_build "the programs alone" "gyrel gyrel-render package" "" --preset run
check_build "gyrel-render alone" "gyrel-render package" "gyrel" --preset render -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
exit $failed
