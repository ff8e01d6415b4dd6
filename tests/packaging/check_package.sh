#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as Debian's
# own tools would: lintian with no error and no warning, the AppStream
# metadata, the desktop entry, the manual pages, and versions that agree;
# and builds it once more to find the same bytes, every time in it the
# release date of the changelog; its architecture is that of its programs.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR VERSION ARCHITECTURE GYREL-RENDER
# (GYREL-RENDER: the command that runs the build's gyrel-render here, under
# the emulator where it is built for another machine)
set -euo pipefail
source_dir="$1" build_dir="$2" version="$3" architecture="$4" render="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

desktop-file-validate "$source_dir/ui/gyrel.desktop" || fail "desktop entry"
main_categories=$(grep '^Categories=' "$source_dir/ui/gyrel.desktop" | tr ';=' '\n\n' |
  grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$main_categories" = 1 ] || fail "the desktop entry has $main_categories main categories"
grep -q '^Keywords=.\+' "$source_dir/ui/gyrel.desktop" || fail "the desktop entry has no keywords"
appstreamcli validate --no-net "$build_dir/ui/org.gyrel.Gyrel.metainfo.xml" || fail "AppStream metadata"

for page in gyrel-render.1.gz gyrel.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build_dir/packaging/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings on $page: $warnings"
done
zcat "$build_dir/packaging/gyrel-render.1.gz" | grep -qF -- '\-\-size' || fail "gyrel-render.1 lists no options"

# One release everywhere, as Debian's own tools read the changelog: the
# build's version, --version, and below, the package's metadata and manual
# pages.
changelog_version=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -SVersion)
[ "$changelog_version" = "$version" ] || fail "changelog says $changelog_version, the build $version"
[ "$("$render" --version | head -1)" = "gyrel-render $version" ] || fail "--version"
release_epoch=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -STimestamp)

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; exit 1; }
deb="$work/gyrel_${version}_${architecture}.deb"
[ -f "$deb" ] || { fail "no $deb"; exit 1; }
dpkg-deb --contents "$deb" | awk '{print $6}' > "$work/contents"
for path in ./usr/bin/gyrel ./usr/bin/gyrel-render ./usr/share/applications/gyrel.desktop \
            ./usr/share/metainfo/org.gyrel.Gyrel.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/gyrel.svg \
            ./usr/share/icons/hicolor/48x48/apps/gyrel.png ./usr/share/icons/hicolor/256x256/apps/gyrel.png \
            ./usr/share/man/man1/gyrel.1.gz ./usr/share/man/man1/gyrel-render.1.gz \
            ./usr/share/doc/gyrel/copyright ./usr/share/doc/gyrel/changelog.gz \
            ./usr/share/bash-completion/completions/gyrel-render; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
# Reproducible: a second build, a moment later, is the same file, and no
# time in it is the moment it was made: the archive's members, every entry
# of the control and data archives, and the gzip headers inside (the
# compressed manual pages and changelog) carry the release date or none.
sleep 1
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/again" > "$work/cpack-again.log" 2>&1 ||
  { cat "$work/cpack-again.log" >&2; fail "cpack, the second time"; exit 1; }
cmp "$deb" "$work/again/gyrel_${version}_${architecture}.deb" || fail "two builds of the package differ"
release=$(TZ=UTC date -d "@$release_epoch" '+%Y-%m-%d %H:%M:%S')
member_release=$(TZ=UTC LC_ALL=C date -d "@$release_epoch" '+%b %e %H:%M %Y')
TZ=UTC LC_ALL=C ar tv "$deb" | grep -vF " $member_release " && fail "package members not dated $release"
for part in --ctrl-tarfile --fsys-tarfile; do
  dpkg-deb "$part" "$deb" | TZ=UTC tar -tv --full-time | grep -vF " $release ./" &&
    fail "dpkg-deb $part: entries not dated $release"
done
mkdir "$work/files"
dpkg-deb --extract "$deb" "$work/files"
release_day=$(TZ=UTC date -d "@$release_epoch" '+%Y-%m-%d')
release_month=$(TZ=UTC LC_ALL=C date -d "@$release_epoch" '+%B %Y')
grep -qF "<release version=\"$version\" date=\"$release_day\"/>" \
    "$work/files/usr/share/metainfo/org.gyrel.Gyrel.metainfo.xml" ||
  fail "the package's AppStream metadata has no release $version of $release_day"
for page in gyrel gyrel-render; do
  zcat "$work/files/usr/share/man/man1/$page.1.gz" | grep -m1 '^\.TH ' |
    grep -qF "\"$release_month\" \"Gyrel $version\"" ||
    fail "the package's manual page $page.1 is not dated $release_month and versioned $version"
done
while IFS= read -r -d '' compressed; do
  [ "$(od -A n -t u4 -j 4 -N 4 "$compressed" | tr -d ' ')" = 0 ] || fail "a time in the gzip header of $compressed"
done < <(find "$work/files" -name '*.gz' -print0)

dpkg-deb --field "$deb" Depends | grep -q 'zlib1g' || fail "the dependencies are not computed from the programs"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
exit $failed
