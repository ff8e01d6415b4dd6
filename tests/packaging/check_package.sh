#!/usr/bin/env bash
# Builds the two Debian packages from the build tree, gyrel-render (the
# command line, without Qt) and gyrel (the window), and checks them as
# Debian's own tools would: lintian with no error and no warning, the
# AppStream metadata, the desktop entry, the manual pages and versions that
# agree; what each holds, no file in both, and what each depends on. It
# builds them once more to find the same bytes, every time in them the
# release date of the changelog; their architecture is that of their
# programs. gyrel-render and the job script, as the package unpacks them,
# run: the script's usage check and one task of a sweep.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR VERSION ARCHITECTURE GYREL-RENDER [EMULATOR]
# (GYREL-RENDER: the command that runs the build's gyrel-render here, under
# the emulator where it is built for another machine; EMULATOR: that
# emulator, which runs the package's gyrel-render too)
set -euo pipefail
source_dir="$1" build_dir="$2" version="$3" architecture="$4" render="$5" emulator="${6:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# Every text is read whole before it is searched: a grep that stops at its
# first match would end the command writing it with SIGPIPE, which
# pipefail counts as a failure of the pipeline.
first_line() { local text; text="$("$@")"; echo "${text%%$'\n'*}"; }
# Slurm's own, where this runs inside a job, are not the task's below.
unset SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MAX SLURM_ARRAY_TASK_STEP \
  SLURM_ARRAY_TASK_COUNT SLURM_CPUS_PER_TASK

desktop-file-validate "$source_dir/ui/gyrel.desktop" || fail "desktop entry"
main_categories=$(grep '^Categories=' "$source_dir/ui/gyrel.desktop" | tr ';=' '\n\n' |
  grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$main_categories" = 1 ] || fail "the desktop entry has $main_categories main categories"
grep -q '^Keywords=.\+' "$source_dir/ui/gyrel.desktop" || fail "the desktop entry has no keywords"
appstreamcli validate --no-net "$build_dir/ui/org.gyrel.Gyrel.metainfo.xml" || fail "AppStream metadata"

# The icons' pictures are kept beside the drawing: each must be what
# rsvg-convert draws of it at its size, pixel for pixel.
for side in 48 64 128 256; do
  kept="$source_dir/ui/icons/gyrel-$side.png"
  rsvg-convert --width="$side" --height="$side" --output="$work/icon-$side.png" "$source_dir/ui/icons/gyrel.svg"
  differing=$(compare -metric AE "$kept" "$work/icon-$side.png" null: 2>&1) || true
  [ "$differing" = 0 ] ||
    fail "ui/icons/gyrel-$side.png is not the drawing of gyrel.svg ($differing pixels differ): draw it again with" \
         "rsvg-convert --width=$side --height=$side --output=ui/icons/gyrel-$side.png ui/icons/gyrel.svg"
done

for page in gyrel-render.1.gz gyrel.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build_dir/packaging/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings on $page: $warnings"
done
grep -qF -- '\-\-size' <<< "$(zcat "$build_dir/packaging/gyrel-render.1.gz")" || fail "gyrel-render.1 lists no options"

# One release everywhere, as Debian's own tools read the changelog: the
# build's version, --version, and below, the packages' metadata and manual
# pages.
changelog_version=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -SVersion)
[ "$changelog_version" = "$version" ] || fail "changelog says $changelog_version, the build $version"
[ "$(first_line "$render" --version)" = "gyrel-render $version" ] || fail "--version"
release_epoch=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -STimestamp)

packages=(gyrel-render gyrel)
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/made" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; exit 1; }
for package in "${packages[@]}"; do
  [ -f "$work/made/${package}_${version}_${architecture}.deb" ] ||
    { fail "no ${package}_${version}_${architecture}.deb"; exit 1; }
done
made=$(cd "$work/made" && ls ./*.deb | wc -l)
[ "$made" = "${#packages[@]}" ] || fail "cpack made $made packages, not ${#packages[@]}: $(ls "$work/made")"
deb() { echo "$work/made/${1}_${version}_${architecture}.deb"; }

# What each holds: its own programs and files, its copyright and changelog
# in its own folder, and no file of the other, which dpkg would refuse.
contents() { dpkg-deb --contents "$(deb "$1")" | awk '$1 !~ /^d/ {print $6}' | sort; }
holds=(
  "gyrel-render ./usr/bin/gyrel-render ./usr/share/man/man1/gyrel-render.1.gz
     ./usr/share/bash-completion/completions/gyrel-render ./usr/share/gyrel-render/gyrel-sweep.sbatch
     ./usr/share/doc/gyrel-render/copyright ./usr/share/doc/gyrel-render/changelog.gz"
  "gyrel ./usr/bin/gyrel ./usr/share/applications/gyrel.desktop ./usr/share/metainfo/org.gyrel.Gyrel.metainfo.xml
     ./usr/share/icons/hicolor/scalable/apps/gyrel.svg ./usr/share/icons/hicolor/48x48/apps/gyrel.png
     ./usr/share/icons/hicolor/64x64/apps/gyrel.png ./usr/share/icons/hicolor/128x128/apps/gyrel.png
     ./usr/share/icons/hicolor/256x256/apps/gyrel.png ./usr/share/man/man1/gyrel.1.gz
     ./usr/share/doc/gyrel/copyright ./usr/share/doc/gyrel/changelog.gz"
)
for row in "${holds[@]}"; do
  read -r -d '' -a paths <<< "$row" || true
  package="${paths[0]}"
  contents "$package" > "$work/$package.contents"
  printf '%s\n' "${paths[@]:1}" | sort > "$work/$package.wanted"
  lacking=$(comm -13 "$work/$package.contents" "$work/$package.wanted")
  [ -z "$lacking" ] || fail "$package lacks" $lacking
  more=$(comm -23 "$work/$package.contents" "$work/$package.wanted")
  [ -z "$more" ] || fail "$package holds what it should not:" $more
done
both=$(comm -12 "$work/gyrel-render.contents" "$work/gyrel.contents")
[ -z "$both" ] || fail "files in both packages:" $both

# What each depends on: gyrel-render on no Qt, its dependencies computed
# from its program, and recommending bash-completion, which reads its
# completion; gyrel on gyrel-render of its own version and on Qt.
field() { dpkg-deb --field "$(deb "$1")" "$2"; }
entries() { field "$1" "$2" | tr ',' '\n' | sed 's/^ *//; s/ *$//'; }
for package in "${packages[@]}"; do
  [ "$(field "$package" Architecture)" = "$architecture" ] ||
    fail "$package is of the architecture $(field "$package" Architecture), not $architecture"
  [ "$(field "$package" Version)" = "$version" ] || fail "$package is of the version $(field "$package" Version)"
done
grep -q '^zlib1g\b' <<< "$(entries gyrel-render Depends)" || fail "the dependencies of gyrel-render are not computed from it"
if grep -E '^(libqt|gyrel\b)' <<< "$(entries gyrel-render Depends)"; then
  fail "gyrel-render depends on Qt or the window: $(field gyrel-render Depends)"
fi
grep -qx 'bash-completion' <<< "$(entries gyrel-render Recommends)" || fail "gyrel-render does not recommend bash-completion"
[ "$(field gyrel-render Source)" = gyrel ] || fail "gyrel-render's source is '$(field gyrel-render Source)', not gyrel"
grep -qxF "gyrel-render (= $version)" <<< "$(entries gyrel Depends)" ||
  fail "gyrel does not depend on gyrel-render (= $version): $(field gyrel Depends)"
grep -q '^libqt6widgets6\b' <<< "$(entries gyrel Depends)" || fail "the dependencies of gyrel are not computed from it"

# Reproducible: a second build, a moment later, is the same files, and no
# time in them is the moment they were made: the archives' members, every
# entry of the control and data archives, and the gzip headers inside (the
# compressed manual pages and changelogs) carry the release date or none.
sleep 1
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/again" > "$work/cpack-again.log" 2>&1 ||
  { cat "$work/cpack-again.log" >&2; fail "cpack, the second time"; exit 1; }
release=$(TZ=UTC date -d "@$release_epoch" '+%Y-%m-%d %H:%M:%S')
member_release=$(TZ=UTC LC_ALL=C date -d "@$release_epoch" '+%b %e %H:%M %Y')
release_day=$(TZ=UTC date -d "@$release_epoch" '+%Y-%m-%d')
release_month=$(TZ=UTC LC_ALL=C date -d "@$release_epoch" '+%B %Y')
for package in "${packages[@]}"; do
  cmp "$(deb "$package")" "$work/again/$(basename "$(deb "$package")")" || fail "two builds of $package differ"
  TZ=UTC LC_ALL=C ar tv "$(deb "$package")" | grep -vF " $member_release " && fail "$package: members not dated $release"
  for part in --ctrl-tarfile --fsys-tarfile; do
    dpkg-deb "$part" "$(deb "$package")" | TZ=UTC tar -tv --full-time | grep -vF " $release ./" &&
      fail "$package: dpkg-deb $part: entries not dated $release"
  done
  mkdir "$work/$package"
  dpkg-deb --extract "$(deb "$package")" "$work/$package"
  title=$(grep -m1 '^\.TH ' <<< "$(zcat "$work/$package/usr/share/man/man1/$package.1.gz")") || true
  grep -qF "\"$release_month\" \"Gyrel $version\"" <<< "$title" ||
    fail "the manual page $package.1 is not dated $release_month and versioned $version"
  cmp "$source_dir/packaging/copyright" "$work/$package/usr/share/doc/$package/copyright" ||
    fail "$package's copyright is not packaging/copyright"
  zcat "$work/$package/usr/share/doc/$package/changelog.gz" | cmp - "$source_dir/packaging/changelog" ||
    fail "$package's changelog is not packaging/changelog"
done
grep -qF "<release version=\"$version\" date=\"$release_day\"/>" \
    "$work/gyrel/usr/share/metainfo/org.gyrel.Gyrel.metainfo.xml" ||
  fail "the package's AppStream metadata has no release $version of $release_day"
while IFS= read -r -d '' compressed; do
  [ "$(od -A n -t u4 -j 4 -N 4 "$compressed" | tr -d ' ')" = 0 ] || fail "a time in the gzip header of $compressed"
done < <(find "$work/gyrel-render" "$work/gyrel" -name '*.gz' -print0)

# The package's gyrel-render and job script, as unpacked: the script is the
# one of the source tree, runs, says how it is run when not run as a task
# (status 2), and as one task of an array renders its shard with the
# package's gyrel-render, the frames of the build's own.
job_script="$work/gyrel-render/usr/share/gyrel-render/gyrel-sweep.sbatch"
cmp "$source_dir/scripts/cluster/gyrel-sweep.sbatch" "$job_script" || fail "the package's job script is not scripts/cluster's"
[ -x "$job_script" ] || fail "the package's job script is not executable"
grep -qF '/usr/share/gyrel\-render/gyrel\-sweep.sbatch' <<< "$(zcat "$work/gyrel-render/usr/share/man/man1/gyrel-render.1.gz")" ||
  fail "gyrel-render.1 does not name the job script where the package puts it"
packaged_render="$work/gyrel-render/usr/bin/gyrel-render"
if [ -n "$emulator" ]; then
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$emulator" "$packaged_render" > "$work/packaged-render"
  chmod +x "$work/packaged-render"
  packaged_render="$work/packaged-render"
fi
[ "$(first_line "$packaged_render" --version)" = "gyrel-render $version" ] || fail "the package's gyrel-render --version"
status=0
"$job_script" > "$work/usage.out" 2> "$work/usage.err" || status=$?
[ "$status" = 2 ] && [ ! -s "$work/usage.out" ] && grep -q '^usage: sbatch --array=1-SHARDS gyrel-sweep.sbatch FRAMES' "$work/usage.err" ||
  fail "the package's job script, run without Slurm's variables: status $status, $(cat "$work/usage.err")"
sweep=(-a -1.1 -b 0.2 --sweep c=1:2.5 -n 3000 --size 48x27)
mkdir "$work/task" "$work/one"
(cd "$work/task" && SLURM_ARRAY_TASK_ID=2 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=2 GYREL_RENDER="$packaged_render" \
  "$job_script" 4 "${sweep[@]}" -o 'frame-%d.png' > log 2>&1) ||
  { cat "$work/task/log" >&2; fail "the package's job script, as task 2 of 2"; }
(cd "$work/one" && "$render" "${sweep[@]}" --frames 4 -o 'frame-%d.png' > /dev/null)
[ "$(cd "$work/task" && ls frame-*.png | tr '\n' ' ')" = "frame-3.png frame-4.png " ] ||
  fail "task 2 of 2 of 4 frames made $(cd "$work/task" && ls)"
for frame in 3 4; do
  cmp -s "$work/one/frame-$frame.png" "$work/task/frame-$frame.png" ||
    fail "frame $frame of the package's job script and gyrel-render differs from the build's"
done

lintian --fail-on error,warning --tag-display-limit 0 "$(deb gyrel-render)" "$(deb gyrel)" > "$work/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
exit $failed
