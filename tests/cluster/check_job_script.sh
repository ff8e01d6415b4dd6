#!/usr/bin/env bash
# Runs the Slurm job script of a sweep once for each task of a table of job
# arrays, with the variables Slurm gives a task, each task into a folder of
# its own; checks that the tasks together make every frame of the sweep
# once, with the bytes of one run of the whole sweep, and that a command
# line without the frames is refused.
# Usage: check_job_script.sh JOB-SCRIPT GYREL-RENDER
set -euo pipefail
job_script="$1" render="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
sweep=(-a -1.1 -b 0.2 --sweep c=1:2.5 -n 3000 --size 48x27 --tone log)

# FRAMES MIN MAX STEP CPUS: the sweep's frames, the array's task numbers
# MIN to MAX by STEP, the CPUs of a task (- where --cpus-per-task is not given).
cases=(
  "10 1 4 1 -"   # shards of 2 and 3 frames
  "7 0 12 3 2"   # numbers from 0, a step, two CPUs a task
  "3 1 5 1 -"    # more tasks than frames: two have none
  "1 1 1 1 4"    # one frame, one task
)
for case in "${cases[@]}"; do
  read -r frames min max step cpus <<< "$case"
  one="$work/$frames-one"
  if [ ! -d "$one" ]; then
    mkdir "$one"
    (cd "$one" && "$render" "${sweep[@]}" --frames "$frames" -o 'frame-%03d.png' > /dev/null)
  fi
  tasks="$work/$frames-$min-$max-$step"
  for id in $(seq "$min" "$step" "$max"); do
    mkdir -p "$tasks/$id"
    (
      cd "$tasks/$id"
      export SLURM_ARRAY_TASK_ID="$id" SLURM_ARRAY_TASK_MIN="$min" SLURM_ARRAY_TASK_MAX="$max" \
        SLURM_ARRAY_TASK_STEP="$step" GYREL_RENDER="$render"
      [ "$cpus" = - ] || export SLURM_CPUS_PER_TASK="$cpus"
      "$job_script" "$frames" "${sweep[@]}" -o 'frame-%03d.png' > log 2>&1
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
  shards=$(( (max - min) / step + 1 ))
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
exit $failed
