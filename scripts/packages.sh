# Shared by the scripts: makes sure the Debian packages Gyrel builds, runs
# and tests with are present, and configures and builds.
#
# As root it installs what is missing with apt-get; as anyone else it
# prints the exact line to run as root and stops.

# What building gyrel and gyrel-render needs (scripts/run): the compiler,
# CMake, Qt with the XKB and XCB headers its window system needs, zlib and
# CLI11.
GYREL_RUN_PACKAGES=(
  build-essential cmake pkg-config
  libcli11-dev zlib1g-dev
  qt6-base-dev libgl-dev libxcb1-dev libxkbcommon-dev
)

# What building and running every test needs besides (scripts/test):
# GoogleTest and Google Benchmark, libpng and numpy that read pictures and
# counts files back, the X server and tools of the end-to-end test, the
# locales of the widget tests, and what makes and checks the Debian package.
GYREL_TEST_PACKAGES=(
  "${GYREL_RUN_PACKAGES[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev python3-numpy
  xvfb xauth xdotool x11-utils imagemagick
  locales-all
  librsvg2-bin lintian appstream desktop-file-utils
)

# What building gyrel-render alone needs (scripts/test-slurm and
# scripts/test-batch, where build/ is new): no Qt and no test tools.
GYREL_RENDER_PACKAGES=(build-essential cmake libcli11-dev zlib1g-dev)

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

# gyrel_ensure_foreign_packages ARCH PACKAGE...: installs the packages where
# missing, after making ARCH a foreign architecture of dpkg.
gyrel_ensure_foreign_packages() {
  local arch="$1"
  shift
  if [ -z "$(gyrel_missing_packages "$@")" ]; then
    return 0
  fi
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    if [ "$(id -u)" -eq 0 ]; then
      dpkg --add-architecture "$arch"
    else
      echo "Gyrel's $arch build needs $arch packages; first run as root:  dpkg --add-architecture $arch" >&2
    fi
  fi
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
