#!/usr/bin/env bash
# Starts Gyrel's window where there is no display, as over ssh or in a
# container: one line says so, and the program ends with status 1.
#
#   without_display.sh GYREL
set -uo pipefail

gyrel=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected="gyrel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); gyrel-render draws without one"
failed=0
for arguments in "" "--help"; do
  # shellcheck disable=SC2086  # the arguments are split on purpose
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gyrel" $arguments >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: gyrel $arguments: status $status, not 1" >&2
    failed=1
  fi
  if [ "$(cat "$work/err")" != "$expected" ] || [ "$(wc -l <"$work/err")" -ne 1 ]; then
    echo "FAIL: gyrel $arguments: standard error is not the one line" >&2
    cat "$work/err" >&2
    failed=1
  fi
  if [ -s "$work/out" ]; then
    echo "FAIL: gyrel $arguments: wrote to standard output" >&2
    cat "$work/out" >&2
    failed=1
  fi
done
exit "$failed"
