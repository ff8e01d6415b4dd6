#!/usr/bin/env bash
# Starts Gyrel's window where there is no display, as over ssh or in a
# container, or where DISPLAY names one no X server answers at: one line
# says so, and the program ends with status 1. --help and --version need
# no display: they print the usage and the version (in the form of
# gyrel-render's) and end with status 0.
#
#   without_display.sh GYREL GYREL-RENDER
set -uo pipefail

gyrel=$(realpath "$1")
render="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number no X server of this machine is likely to have: the
# socket of an X server that has gone away.
silent=":$(( 40000 + $$ % 20000 ))"
failed=0
for display in "" "$silent"; do
# The value of one of the toolkit's options is no --help of the window.
for arguments in "" "-qwindowtitle --help" "-style --version"; do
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

# --help and --version, with and beside the toolkit's options, where no
# display is set and where none answers.
version="$("$render" --version)" || { echo "FAIL: $render --version" >&2; exit 1; }
for display in "" "$silent"; do
for arguments in "--help" "-h" "--version" "-platform xcb --help" "--version -style fusion"; do
  # shellcheck disable=SC2086  # the arguments are split on purpose
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${display:+DISPLAY=$display} "$gyrel" $arguments \
    >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: gyrel $arguments: status $status, not 0" >&2
    failed=1
  fi
  if [ -s "$work/err" ]; then
    echo "FAIL: gyrel $arguments: wrote to standard error" >&2
    cat "$work/err" >&2
    failed=1
  fi
  case "$arguments" in
    *--version*)
      # gyrel-render's form, the name aside.
      if [ "$(cat "$work/out")" != "gyrel ${version#gyrel-render }" ]; then
        echo "FAIL: gyrel $arguments: not the version in the form of gyrel-render's" >&2
        cat "$work/out" >&2
        failed=1
      fi ;;
    *)
      if [ "$(head -1 "$work/out")" != "Usage: gyrel [OPTION]..." ] || ! grep -q -- '--version' "$work/out"; then
        echo "FAIL: gyrel $arguments: not the usage" >&2
        cat "$work/out" >&2
        failed=1
      fi ;;
  esac
done
done
exit "$failed"
