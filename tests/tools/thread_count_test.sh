#!/usr/bin/env bash
# gyrel-render at --threads N never runs more than N threads at once, its
# main one among them, in any stage: the render, the state read and
# written, the colouring, the PNG; a sweep's frames side by side share the
# N. The program's threads are counted in /proc/PID/task as it runs,
# pinned to two processors (taskset, where there is one) so that the
# default, every processor allowed, would be 2: a stage counting the cores
# on its own would show.
# Usage: thread_count_test.sh GYREL-RENDER
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

pin=()
if command -v taskset > /dev/null && taskset -c 0,1 true 2> /dev/null; then pin=(taskset -c 0,1); fi

# peak_of COMMAND...: runs it; `peak` is the most threads it had at once,
# `status` its exit status. Looks as fast as the shell can, without a fork.
peak_of() {
  "$@" > "$work/out" 2> "$work/err" &
  local pid=$! state tasks
  peak=0
  while read -r _ _ state _ < "/proc/$pid/stat" && [ "$state" != Z ]; do
    tasks=(/proc/"$pid"/task/*)
    [ -e "${tasks[0]}" ] && [ "${#tasks[@]}" -gt "$peak" ] && peak=${#tasks[@]}
  done 2> /dev/null
  status=0
  wait "$pid" || status=$?
}

# expect_at_most N DESCRIPTION GYREL-RENDER-ARGUMENT...
expect_at_most() {
  local most="$1" description="$2"
  shift 2
  peak_of "${pin[@]}" "$program" "$@"
  if [ "$status" != 0 ]; then
    fail "$description: exit status $status: $(cat "$work/err")"
  elif [ "$peak" -lt 1 ]; then
    fail "$description: its threads could not be counted"
  elif [ "$peak" -gt "$most" ]; then
    fail "$description: $peak threads at once, more than $most"
  fi
}

# A state whose recolouring is long enough to watch: 4 million pixels.
expect_at_most 3 "a render at --threads 3 with its state" \
  -n 3000000 --size 2048x2048 --threads 3 --state "$work/big.state" -o "$work/big.png"
expect_at_most 1 "a recolour at --threads 1" --from "$work/big.state" --tone log --threads 1 -o "$work/log.png"
expect_at_most 2 "a 16-bit recolour at --threads 2" \
  --from "$work/big.state" --tone eq-hist --depth 16 --threads 2 -o "$work/eq.png"
expect_at_most 1 "a recolour to BMP at --threads 1" --from "$work/big.state" --tone sqrt --threads 1 -o "$work/s.bmp"
expect_at_most 2 "a sweep of 3 frames at --threads 2" \
  -n 400000 --size 1024x1024 --sweep a=1.4:1.6 --frames 3 --threads 2 --state "$work/f-%d.state" -o "$work/f-%d.png"
expect_at_most 1 "a common scale at --threads 1" \
  --common-scale "$work/f-%d.state" --frames 3 --tone log --threads 1 -o "$work/c-%d.png"
exit $failed
