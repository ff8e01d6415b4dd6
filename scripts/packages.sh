# Shared by the scripts: makes sure the Debian packages Gyrel builds, runs
# and tests with are present, and configures and builds.
#
# As root it installs what is missing with apt-get; as anyone else it
# prints the exact line to run as root and stops.

# What building gyrel and gyrel-render needs (scripts/run): the compiler,
# CMake, Qt with the XKB and XCB headers its window system needs, zlib,
# CLI11 and nlohmann/json (gyrel-render's --stats); and file, which cpack
# runs to find the programs whose libraries give the Debian packages'
# dependencies (`--target package`).
GYREL_RUN_PACKAGES=(
  build-essential cmake pkg-config
  libcli11-dev nlohmann-json3-dev zlib1g-dev
  qt6-base-dev libgl-dev libxcb1-dev libxkbcommon-dev
  file
)

# What building and running every test needs besides (scripts/test):
# GoogleTest and Google Benchmark, libpng and numpy that read pictures and
# counts files back, the X server and tools of the end-to-end test, the
# locales of the widget tests, and what checks the Debian packages: lintian
# and the checkers of the desktop entry and AppStream metadata,
# rsvg-convert, which draws the icons again to compare, and debootstrap,
# which makes the minimal Debian that gyrel-render's package is installed
# on.
GYREL_TEST_PACKAGES=(
  "${GYREL_RUN_PACKAGES[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev python3-numpy
  xvfb xauth xdotool x11-utils imagemagick
  locales-all
  librsvg2-bin lintian appstream desktop-file-utils debootstrap
)

# What building gyrel-render alone needs (scripts/test-slurm and
# scripts/test-batch, where build/ is new): no Qt and no test tools.
GYREL_RENDER_PACKAGES=(build-essential cmake libcli11-dev nlohmann-json3-dev zlib1g-dev)

# What scripts/test-slurm needs besides: Slurm's controller, node daemon and
# commands, and MUNGE, which signs their messages.
GYREL_SLURM_PACKAGES=(slurm-wlm munge)

# What the other tests of scripts/test-batch need: GNU parallel, and ffmpeg
# with ffprobe for the video made of a sweep's frames.
GYREL_BATCH_PACKAGES=(parallel ffmpeg)

# What scripts/fuzz needs beyond them: clang and its libFuzzer runtime.
GYREL_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# What scripts/test-targets needs for each target whose libraries are of
# another dpkg architecture, installed beside the machine's own through
# multiarch: GYREL_<TARGET>_PACKAGES.
#
# aarch64: the cross compiler, the emulator, and the arm64 libraries the
# programs and their tests link, with the C++ runtime the emulated programs
# load (the cross compiler's own copy is not where qemu-aarch64 looks). The
# arm64 Qt is the same release as the machine's, whose moc, uic and rcc
# (qt6-base-dev-tools, of any architecture) it uses; pkgconf:arm64 is the
# target's pkg-config, aarch64-linux-gnu-pkg-config.
GYREL_AARCH64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user
  libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
  libstdc++6:arm64 libgcc-s1:arm64
  qt6-base-dev:arm64 libgl-dev:arm64 libxcb1-dev:arm64 libxkbcommon-dev:arm64 pkgconf:arm64
)

# i386: the cross compiler and the i386 libraries the engine, formats,
# gyrel-render and their tests link, with the C++ runtime they load (an
# x86-64 kernel runs them itself).
GYREL_I386_PACKAGES=(
  g++-i686-linux-gnu
  libpng-dev:i386 zlib1g-dev:i386 libgtest-dev:i386 libgmock-dev:i386
  libstdc++6:i386 libgcc-s1:i386
)

# s390x: the cross compiler and the emulator. Its libraries cannot be
# installed beside the machine's own (Debian 12's security archive no
# longer carries s390x, and multiarch wants the same version of a library
# for every architecture): GYREL_<TARGET>_UNPACKED names packages whose
# files are unpacked into build-TARGET/libraries instead, where the
# target's toolchain file looks for them.
GYREL_S390X_PACKAGES=(g++-s390x-linux-gnu qemu-user)
GYREL_S390X_UNPACKED=(
  libpng-dev:s390x libpng16-16:s390x zlib1g-dev:s390x zlib1g:s390x
  libgtest-dev:s390x libgmock-dev:s390x libcli11-dev nlohmann-json3-dev
)

# gyrel_missing_packages [PACKAGE...]: of the given ones, or else of
# GYREL_TEST_PACKAGES, those not installed.
gyrel_missing_packages() {
  local pkg
  for pkg in "${@:-${GYREL_TEST_PACKAGES[@]}}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
      printf '%s\n' "$pkg"
    fi
  done
}

# gyrel_ensure_packages [PACKAGE...]: installs the given ones, or else
# GYREL_TEST_PACKAGES, where missing.
gyrel_ensure_packages() {
  local missing
  mapfile -t missing < <(gyrel_missing_packages "$@")
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
  else
    # What root runs above, to paste: a minimal Debian has su but no sudo.
    local install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    {
      echo "Gyrel needs these Debian packages. Install them as root (with root's password):"
      echo "  su -c '$install'"
      echo "or, where sudo lets you:"
      echo "  sudo sh -c '$install'"
      echo "and run this again."
    } >&2
    exit 1
  fi
}

# gyrel_ensure_foreign_packages 'ARCH...' PACKAGE...: installs the packages
# where missing, in one installation, after making each ARCH (a list
# separated by spaces) a foreign architecture of dpkg.
gyrel_ensure_foreign_packages() {
  local arches="$1" arch
  shift
  if [ -z "$(gyrel_missing_packages "$@")" ]; then
    return 0
  fi
  for arch in $arches; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      if [ "$(id -u)" -eq 0 ]; then
        dpkg --add-architecture "$arch"
      else
        echo "Gyrel's $arch build needs $arch packages; first run as root:  dpkg --add-architecture $arch" >&2
      fi
    fi
  done
  gyrel_ensure_packages "$@"
}

# gyrel_build_render ROOT: builds build/gyrel-render. A new build/ is
# configured as the preset render, gyrel-render alone; one configured before
# (by scripts/test, scripts/run or this) is used as it is.
gyrel_build_render() {
  local root="$1"
  (
    cd "$root"
    [ -f build/CMakeCache.txt ] || cmake --preset render
    cmake --build build -j "$(nproc)" --target gyrel-render
  )
}

# gyrel_unpack_packages FOLDER ARCH PACKAGE...: the files of the packages
# (of the dpkg architecture ARCH) unpacked into FOLDER, not installed; made
# again when the list changes. Their shared libraries are left out: a build
# against them links statically, since the machine that runs its programs
# has none of them installed.
gyrel_unpack_packages() {
  local folder="$1" arch="$2"
  shift 2
  if [ "$(cat "$folder/.packages" 2>/dev/null)" = "$*" ]; then
    return 0
  fi
  if ! apt-cache show "$1" > /dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Gyrel's $arch build unpacks $arch packages; first run as root:  dpkg --add-architecture $arch && apt-get update" >&2
      exit 1
    fi
    dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
    apt-get -o DPkg::Lock::Timeout=600 update
  fi
  rm -rf "$folder"
  mkdir -p "$folder/packages"
  echo "Unpacking into $folder: $*"
  (cd "$folder/packages" && apt-get download "$@")
  local package
  for package in "$folder"/packages/*.deb; do
    dpkg-deb -x "$package" "$folder"
  done
  rm -rf "$folder/packages"
  find "$folder" -name '*.so' -o -name '*.so.*' | xargs -r rm -f
  printf '%s\n' "$*" > "$folder/.packages"
}

# gyrel_build ROOT PRESET [TARGET...]: configures and builds one of the
# builds CMakePresets.json names (main is build/), all of it or the targets
# given. Configuring again where it is configured already takes a second or
# two and rebuilds nothing that has not changed.
gyrel_build() {
  local root="$1" preset="$2"
  shift 2
  local targets=()
  [ "$#" -eq 0 ] || targets=(--target "$@")
  (
    cd "$root"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
  )
}
