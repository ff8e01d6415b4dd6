#!/usr/bin/env bash
# Installs gyrel-render's package on a new minimal Debian (debootstrap
# --variant=minbase) of this machine's release, as a cluster's node would
# have it, and checks that dpkg takes it with nothing else installed (every
# dependency is there already: no Qt), that gyrel-render runs there, that
# the job script says how it is run and renders a task's shard with it, the
# frames of the build's own gyrel-render, and that the package is removed
# again without a trace. debootstrap and chroot need root: run as anyone
# else, it says so and is skipped (status 77).
# Usage: check_minbase_install.sh BUILD_DIR VERSION ARCHITECTURE
# (GYREL_DEBIAN_MIRROR: the archive debootstrap fetches from, Debian's own
# where not set)
set -euo pipefail
build_dir="$1" version="$2" architecture="$3"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: debootstrap and chroot need root"
  exit 77
fi
mirror="${GYREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
work="$(mktemp -d)"
root="$work/root"
# Whatever debootstrap mounted in the new system is let go first, and the
# removal stays on this file system, whatever it left behind.
cleanup() {
  if [ -d "$root" ]; then
    findmnt -R -n -l -o TARGET "$root" 2>/dev/null | sort -r | xargs -r umount -l || true
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
unset SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MAX SLURM_ARRAY_TASK_STEP \
  SLURM_ARRAY_TASK_COUNT SLURM_CPUS_PER_TASK

deb="gyrel-render_${version}_${architecture}.deb"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/made" -D CPACK_COMPONENTS_ALL=gyrel-render \
  > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
[ -f "$work/made/$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

started=$SECONDS
debootstrap --variant=minbase --arch="$architecture" "$release" "$root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log" >&2; echo "FAIL: debootstrap $release from $mirror" >&2; exit 1; }
echo "a minbase $release in $((SECONDS - started)) s, $(chroot "$root" dpkg-query -W | wc -l) packages"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }

before=$(in_root dpkg-query -W | wc -l)
cp "$work/made/$deb" "$root/tmp/"
in_root dpkg -i "/tmp/$deb" > "$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -i $deb on minbase"; }
after=$(in_root dpkg-query -W | wc -l)
[ "$after" = $((before + 1)) ] || fail "$before packages before gyrel-render, $after after"

version_text="$(in_root gyrel-render --version)"
[ "${version_text%%$'\n'*}" = "gyrel-render $version" ] || fail "gyrel-render --version on minbase"
status=0
in_root /usr/share/gyrel-render/gyrel-sweep.sbatch > "$work/usage.out" 2> "$work/usage.err" || status=$?
[ "$status" = 2 ] && grep -q '^usage: sbatch ' "$work/usage.err" ||
  fail "the job script on minbase without Slurm's variables: status $status, $(cat "$work/usage.out" "$work/usage.err")"
sweep=(-a -1.1 -b 0.2 --sweep c=1:2.5 -n 3000 --size 48x27)
mkdir "$root/tmp/task" "$work/one"
in_root sh -c 'cd /tmp/task && exec "$@"' - env SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=2 \
  /usr/share/gyrel-render/gyrel-sweep.sbatch 4 "${sweep[@]}" -o 'frame-%d.png' > "$work/task.log" 2>&1 ||
  { cat "$work/task.log" >&2; fail "the job script on minbase, as task 1 of 2"; }
(cd "$work/one" && "$build_dir/gyrel-render" "${sweep[@]}" --frames 4 -o 'frame-%d.png' > /dev/null)
for frame in 1 2; do
  cmp -s "$work/one/frame-$frame.png" "$root/tmp/task/frame-$frame.png" ||
    fail "frame $frame of task 1 of 2 on minbase is not the build's"
done
[ ! -e "$root/tmp/task/frame-3.png" ] || fail "task 1 of 2 rendered frame 3, task 2's"

in_root dpkg --purge gyrel-render > "$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge gyrel-render"; }
for path in /usr/bin/gyrel-render /usr/share/gyrel-render /usr/share/doc/gyrel-render; do
  [ ! -e "$root$path" ] || fail "$path is left after dpkg --purge"
done
exit $failed
