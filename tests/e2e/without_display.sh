#!/usr/bin/env bash
# Starts Gyrel's window where there is no display, as over ssh or in a
# container, or where DISPLAY names one no X server answers at: one line
# says so, and the program ends with status 1.
#
#   without_display.sh GYREL
set -uo pipefail

gyrel=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number no X server of this machine is likely to have: the
# socket of an X server that has gone away.
silent=":$(( 40000 + $$ % 20000 ))"
failed=0
for display in "" "$silent"; do
for arguments in "" "--help"; do
  if [ -z "$display" ]; then
    reason="neither DISPLAY nor WAYLAND_DISPLAY is set"
  else
    reason="no X server answers at $display"
  fi
  expected="gyrel: no display found ($reason); gyrel-render draws without one"
  # shellcheck disable=SC2086  # the arguments are split on purpose
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${display:+DISPLAY=$display} "$gyrel" $arguments \
    >"$work/out" 2>"$work/err" </dev/null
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
done
exit "$failed"
