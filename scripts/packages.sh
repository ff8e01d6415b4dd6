# Shared by scripts/run and scripts/test: makes sure the Debian packages
# Gyrel builds and tests with are present.
#
# As root it installs what is missing with apt-get; as anyone else it
# prints the exact line to run and stops.

GYREL_PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libpng-dev
  qt6-base-dev libgl-dev libxcb1-dev
  xvfb xauth xdotool x11-utils imagemagick
  locales-all
  help2man librsvg2-bin lintian appstream desktop-file-utils
)

# What scripts/fuzz needs beyond them: clang and its libFuzzer runtime.
GYREL_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# What scripts/test-aarch64 needs besides: the cross compiler, the emulator,
# and the arm64 libraries the engine, formats, gyrel-render and their tests
# link, installed beside the machine's own through multiarch, with the C++
# runtime the emulated programs load (the cross compiler's own copy is not
# where qemu-aarch64 looks).
GYREL_AARCH64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user
  libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
  libstdc++6:arm64 libgcc-s1:arm64
)

# gyrel_missing_packages [PACKAGE...]: of the given ones, or else of
# GYREL_PACKAGES, those not installed.
gyrel_missing_packages() {
  local pkg
  for pkg in "${@:-${GYREL_PACKAGES[@]}}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
      printf '%s\n' "$pkg"
    fi
  done
}

# gyrel_ensure_packages [PACKAGE...]: installs the given ones, or else
# GYREL_PACKAGES, where missing.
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
    echo "Gyrel needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# GYREL_AARCH64_PACKAGES, after making arm64 a foreign architecture of dpkg.
gyrel_ensure_aarch64_packages() {
  if [ -z "$(gyrel_missing_packages "${GYREL_AARCH64_PACKAGES[@]}")" ]; then
    return 0
  fi
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -eq 0 ]; then
      dpkg --add-architecture arm64
    else
      echo "Gyrel's aarch64 build needs arm64 packages; first run:  sudo dpkg --add-architecture arm64" >&2
    fi
  fi
  gyrel_ensure_packages "${GYREL_AARCH64_PACKAGES[@]}"
}

# gyrel_build ROOT [BUILD-DIR [CMAKE-OPTION...]]: configures and builds,
# into ROOT/build unless told otherwise.
gyrel_build() {
  local root="$1" build="${2:-$1/build}"
  shift $(($# < 2 ? $# : 2))
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$build" -j "$(nproc)"
}
