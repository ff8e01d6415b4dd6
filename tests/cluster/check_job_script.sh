#!/usr/bin/env bash
# Runs the Slurm job script of a sweep once for each task of a table of job
# arrays, with the variables Slurm gives a task, each task into a folder of
# its own; checks that the tasks together make every frame of the sweep
# once, with the bytes of one run of the whole sweep, and that a command
# line without the frames, or a table of bad values of Slurm's variables, is
# refused before anything renders.
# Usage: check_job_script.sh JOB-SCRIPT GYREL-RENDER
set -euo pipefail
job_script="$1" render="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# Slurm's own, where this runs inside a job, are not the tasks'.
unset SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MAX SLURM_ARRAY_TASK_STEP \
  SLURM_ARRAY_TASK_COUNT SLURM_CPUS_PER_TASK
sweep=(-a -1.1 -b 0.2 --sweep c=1:2.5 -n 3000 --size 48x27 --tone log)

# FRAMES MIN MAX STEP CPUS WIDTH: the sweep's frames, the array's task
# numbers MIN to MAX by STEP, the CPUs of a task (- where --cpus-per-task is
# not given), and the digits Slurm's numbers are written with, zeros in front
# (1: as Slurm writes them). STEP - is a run by hand, without the step and
# the count of tasks that Slurm gives, the step 1.
cases=(
  "10 1 4 1 - 1"   # shards of 2 and 3 frames
  "7 0 12 3 2 1"   # numbers from 0, a step, two CPUs a task
  "3 1 5 1 - 1"    # more tasks than frames: two have none
  "1 1 1 1 4 1"    # one frame, one task
  "12 8 11 1 2 3"  # 008 to 011, which the shell's arithmetic reads as octal or not at all
  "5 1 3 - - 1"    # by hand
)
for case in "${cases[@]}"; do
  read -r frames min max step cpus width <<< "$case"
  padded() { printf "%0${width}d" "$1"; }
  one="$work/$frames-one"
  if [ ! -d "$one" ]; then
    mkdir "$one"
    (cd "$one" && "$render" "${sweep[@]}" --frames "$frames" -o 'frame-%03d.png' > /dev/null)
  fi
  tasks="$work/$frames-$min-$max-$step"
  for id in $(seq "$min" "${step/-/1}" "$max"); do
    mkdir -p "$tasks/$id"
    variables=(SLURM_ARRAY_TASK_ID="$(padded "$id")" SLURM_ARRAY_TASK_MIN="$(padded "$min")"
      SLURM_ARRAY_TASK_MAX="$(padded "$max")" GYREL_RENDER="$render")
    [ "$step" = - ] || variables+=(SLURM_ARRAY_TASK_STEP="$(padded "$step")"
      SLURM_ARRAY_TASK_COUNT="$(padded $(( (max - min) / step + 1 )))")
    [ "$cpus" = - ] || variables+=(SLURM_CPUS_PER_TASK="$(padded "$cpus")")
    (
      cd "$tasks/$id"
      env "${variables[@]}" "$job_script" "$frames" "${sweep[@]}" -o 'frame-%03d.png' > log 2>&1
    ) || { fail "$case: task $id failed:"; cat "$tasks/$id/log" >&2; }
  done
  for i in $(seq "$frames"); do
    name="$(printf 'frame-%03d.png' "$i")"
    made=("$tasks"/*/"$name")
    [ -e "${made[0]}" ] || made=()
    if [ "${#made[@]}" -ne 1 ]; then
      fail "$case: $name made by ${#made[@]} tasks, not 1"
    elif ! cmp -s "$one/$name" "${made[0]}"; then
      fail "$case: $name unlike one run's"
    fi
  done
  count="$(find "$tasks" -name 'frame-*.png' | wc -l)"
  [ "$count" -eq "$frames" ] || fail "$case: $count frames made in all, not $frames"
  # Beside its frames, each task that had some leaves the manifest of its range
  # (of the whole sweep, for a task that had every frame).
  manifests="$(find "$tasks" -name 'frame-manifest*.tsv' | wc -l)"
  shards=$(( (max - min) / ${step/-/1} + 1 ))
  [ "$manifests" -eq $(( shards < frames ? shards : frames )) ] || fail "$case: $manifests manifests, one a shard"
done

# Without the number of frames first, or outside a job array: its usage
# line and status 2.
refused() {
  local status=0
  (cd "$work" && "$@" > refused.log 2>&1) || status=$?
  [ "$status" -eq 2 ] && grep -q '^usage: sbatch --array=' "$work/refused.log"
}
refused env SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=2 "$job_script" -o 'x-%d.png' ||
  fail "the job script without the number of frames is not refused with its usage"
refused env -u SLURM_ARRAY_TASK_ID "$job_script" 10 -o 'x-%d.png' ||
  fail "the job script outside a job array is not refused with its usage"

# Bad values of the numbers it reads: refused with one line on stderr that
# names the variable and shows its value, status 2 and nothing on stdout,
# before anything renders or runs. The gyrel-render given leaves a file
# where it runs at all; the command hidden in the values, another.
fake_render="$work/fake-render"
printf '#!/bin/sh\ntouch "%s/rendered"\n' "$work" > "$fake_render"
chmod +x "$fake_render"
bad="$work/bad"
# rejected NAME CHANGE...: the job script run as task 2 of an array 1-4 of
# the 10 frames, with each CHANGE, VARIABLE=VALUE or -VARIABLE (left out;
# FRAMES is the number of frames), must name NAME.
rejected() {
  local name="$1" change frames=10 value='' line shown status=0
  shift
  local variables=(SLURM_ARRAY_TASK_ID=2 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=4
    SLURM_ARRAY_TASK_STEP=1 SLURM_ARRAY_TASK_COUNT=4 GYREL_RENDER="$fake_render") kept i
  for change in "$@"; do
    case "$change" in
      -*)
        kept=()
        for i in "${variables[@]}"; do [ "${i%%=*}" = "${change#-}" ] || kept+=("$i"); done
        variables=("${kept[@]}")
        ;;
      FRAMES=*) frames="${change#*=}" ;;
      *) variables+=("$change") ;;
    esac
    [ "${change%%=*}" != "$name" ] || value="${change#*=}"
  done
  rm -rf "$bad" "$work/rendered"
  mkdir "$bad"
  (cd "$bad" && env "${variables[@]}" "$job_script" "$frames" "${sweep[@]}" -o 'frame-%03d.png' \
    > "$work/bad.out" 2> "$work/bad.err") || status=$?
  line="$(head -n 1 "$work/bad.err")"
  # The value shows as given, quoted, or, where it is a number out of line
  # with the others, as that number.
  if [[ -z "$value" || "$line" == *"${value@Q}"* ]] ||
    { [[ "$value" =~ ^[0-9]{1,9}$ ]] && [[ "$line" == *" $((10#$value)) "* ]]; }; then
    shown=yes
  else
    shown=no
  fi
  if [ "$status" -ne 2 ] || [ "$(wc -l < "$work/bad.err")" -ne 1 ] || [ -s "$work/bad.out" ] ||
    [[ "$line" != "gyrel-sweep.sbatch: $name"* ]] || [ "$shown" = no ]; then
    fail "$* is not refused with one line naming $name and its value, and status 2 (status $status):"
    cat "$work/bad.out" "$work/bad.err" >&2
  fi
  if [ -e "$work/rendered" ] || [ -n "$(ls -A "$bad")" ]; then
    fail "$*: gyrel-render ran, or the command in a value did"
  fi
}
# shellcheck disable=SC2016  # the command is for the job script's arithmetic to run, not this shell
injected='HOME[$(id > f)]+1'
for name in SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MAX SLURM_ARRAY_TASK_STEP \
  SLURM_ARRAY_TASK_COUNT SLURM_CPUS_PER_TASK; do
  for value in "$injected" '' -1 +2 0x2 ' 2' '2 ' '1 + 1' 2.0 1e1 $'2\n3' '２' 99999999999999999999; do
    rejected "$name" "$name=$value"
  done
done
rejected SLURM_ARRAY_TASK_STEP SLURM_ARRAY_TASK_STEP=0
rejected SLURM_ARRAY_TASK_MAX SLURM_ARRAY_TASK_MAX=4000001  # above any task number of Slurm's
rejected SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MIN=5
rejected SLURM_ARRAY_TASK_MIN -SLURM_ARRAY_TASK_MIN
rejected SLURM_ARRAY_TASK_MAX -SLURM_ARRAY_TASK_MAX
# Task numbers outside the array or between its steps, and arrays not
# evenly spaced (--array=1,3,8 gives the step 1 and the count 3; 1-7:3,13
# the step 3 and the count 4): shards that no task renders, or two tasks one.
rejected SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_ID=5
rejected SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_ID=0
rejected SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_ID=010  # 8 as octal, out of the array as decimal
rejected SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_ID=2 SLURM_ARRAY_TASK_MAX=7 SLURM_ARRAY_TASK_STEP=3 SLURM_ARRAY_TASK_COUNT=3
rejected SLURM_ARRAY_TASK_MAX SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MAX=9 SLURM_ARRAY_TASK_STEP=3 SLURM_ARRAY_TASK_COUNT=3
rejected SLURM_ARRAY_TASK_COUNT SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_MAX=8 SLURM_ARRAY_TASK_COUNT=3
rejected SLURM_ARRAY_TASK_COUNT SLURM_ARRAY_TASK_ID=4 SLURM_ARRAY_TASK_MAX=13 SLURM_ARRAY_TASK_STEP=3 SLURM_ARRAY_TASK_COUNT=4
rejected SLURM_ARRAY_TASK_COUNT SLURM_ARRAY_TASK_MAX=1000000  # a huge array of 4 tasks
rejected SLURM_ARRAY_TASK_COUNT SLURM_ARRAY_TASK_COUNT=0
rejected SLURM_CPUS_PER_TASK SLURM_CPUS_PER_TASK=0
rejected SLURM_CPUS_PER_TASK SLURM_CPUS_PER_TASK=1025  # beyond gyrel-render's --threads
rejected FRAMES FRAMES=0
rejected FRAMES FRAMES=1000001  # beyond gyrel-render's --frames
rejected FRAMES FRAMES=99999999999999999999
exit $failed
